// HWClass_Unix::RunCommandImpersonate: one command run as another user
// through su, its words quoted for that user's shell.
#include <string.h>

#include <string>
#include <vector>

#include "common/process/CommandLineC.h"
#include "common/string/api/StringArrayC.h"
#include "common/string/api/Sys8C.h"
#include "tracker/trklib/HWClass_Unix.h"
#include "tracker/trklib/RunBySuC.h"

namespace {

std::string sys8(const StringC& text) {
    Sys8C bytes(text);
    return std::string(bytes.value() ? bytes.value() : "");
}

}  // namespace

std::string HWClass_Unix::ShellQuote(const std::string& p_Word) {
    std::string quoted = "'";
    for (char c : p_Word) {
        if (c == '\'') {
            quoted += "'\\''";
        } else {
            quoted += c;
        }
    }
    return quoted + "'";
}

JexResultT HWClass_Unix::RunCommandImpersonate(const CommandLineC& p_CmdLine, StringArrayC& p_Output,
                                               const StringC& username, const StringC& password) {
    std::string command;
    const StringArrayC& argv = p_CmdLine.Argv();
    for (size_t i = 0; i < argv.size(); ++i) {
        if (i > 0) command += ' ';
        command += ShellQuote(sys8(argv[i]));
    }
    std::string user = sys8(username);
    std::string secret = sys8(password);
    RunBySuC runner;
    int result = runner.RunCommand(&user[0], &secret[0], &command[0]);
    explicit_bzero(&secret[0], secret.size());
    char** lines = runner.get_output_lines();
    for (int i = 0; i < runner.get_output_lines_count(); ++i) {
        p_Output.add(StringC(lines[i], StringC::CC_SYS8));
    }
    return static_cast<JexResultT>(static_cast<int>(result));
}
