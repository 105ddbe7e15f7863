// libFuzzer target: any bytes as a preference value read as a number, a
// flag, a name among names and a mask of names, and as the kernel release
// text. A number written back reads back the same; nothing crashes.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "common/cmnlib/OSVersionInfoC.h"
#include "common/cmnlib/task/NPrefsC.h"
#include "common/testsupport/FuzzScratch.h"

namespace {

void check(bool ok) {
    if (!ok) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string s_path = testsupport::fuzzScratchFolder() + "/typed.ini";
    if (size > 4096) return 0;
    std::string value(reinterpret_cast<const char*>(data), size);
    int major = -1, minor = -1;
    ParseKernelRelease(value.c_str(), major, minor);
    for (char& c : value) {
        if (c == '\n' || c == '\r' || c == '\0') c = ' ';
    }
    const std::string ini = "[S]\nK=" + value + "\n";
    if (!testsupport::writeFuzzFile(s_path, ini.data(), ini.size())) return 0;
    NPrefsC prefs(s_path.c_str(), nullptr);
    const long number = prefs.GetLong("S", "K", -7);
    (void)prefs.GetBool("S", "K", 0);
    const short position = prefs.GetEnum("S", "K", "none low high all", -1);
    check(position >= -1 && position < 4);
    (void)prefs.GetMask("S", "K", "a b \"c d\" e", 0);
    // What is written is read.
    if (prefs.SetLong("S", "N", number)) check(prefs.GetLong("S", "N", 0) == number);
    return 0;
}
