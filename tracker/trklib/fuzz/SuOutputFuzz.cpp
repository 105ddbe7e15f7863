// libFuzzer target: any bytes as what su and the command write, read by
// the su runner (a stand-in su prints them on its standard output and its
// standard error). The lines come back without line feeds and within the
// line size; a prompt in the bytes is answered; nothing hangs or leaks.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/testsupport/FuzzScratch.h"
#include "tracker/trklib/RunBySuC.h"

namespace {

void check(bool ok) {
    if (!ok) abort();
}

std::string standInSu(const std::string& p_Said) {
    const std::string su = testsupport::fuzzScratchFolder() + "/su";
    const std::string text = "#!/bin/sh\ncat '" + p_Said + "'\ncat '" + p_Said + "' >&2\n";
    if (!testsupport::writeFuzzFile(su, text.data(), text.size(), 0700)) abort();
    RunBySuC::SetSuProgram(su.c_str());
    return su;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string s_said = testsupport::fuzzScratchFolder() + "/said";
    static const std::string s_su = standInSu(s_said);
    if (size > 16 * 1024) return 0;
    if (!testsupport::writeFuzzFile(s_said, data, size)) return 0;
    RunBySuC runner;
    char user[] = "nobody";
    char password[] = "secret";
    char command[] = "true";
    const int result = runner.RunCommand(user, password, command);
    check(result == 0);
    const int lines = runner.get_output_lines_count();
    check(lines >= 0 && static_cast<size_t>(lines) <= size);
    for (int i = 0; i < lines; ++i) {
        const char* line = runner.get_output_lines()[i];
        check(line != nullptr && std::strchr(line, '\n') == nullptr);
    }
    return 0;
}
