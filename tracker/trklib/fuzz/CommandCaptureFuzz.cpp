// libFuzzer target: any bytes as a hardware tool's output, captured by the
// hardware classes' bounded command run (cat prints them). Output within
// the bound comes back as lines; beyond it the run fails with its code.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "common/comlib/JexTypes.h"
#include "common/process/CommandLineC.h"
#include "common/string/api/StringArrayC.h"
#include "common/testsupport/FuzzScratch.h"
#include "tracker/trklib/HWClass_Unix.h"

namespace {

constexpr size_t c_limit = 4096;

void check(bool ok) {
    if (!ok) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string s_path = testsupport::fuzzScratchFolder() + "/output";
    if (size > 3 * c_limit) return 0;
    if (!testsupport::writeFuzzFile(s_path, data, size)) return 0;
    HWClass_Unix::SetOutputLimit(c_limit);
    const char* argv[] = {"/bin/cat", s_path.c_str()};
    CommandLineC cmd(2, argv);
    StringArrayC lines;
    const JexResultT result = HWClass_Unix::RunCommand(cmd, lines);
    (void)HWClass_Unix::TakeCommandFailure();
    if (size > c_limit) {
        check(result == toJexResult(c_errHWOutputLimit) && lines.size() == 0);
    } else if (result == 0) {
        check(lines.size() <= size);
    }
    return 0;
}
