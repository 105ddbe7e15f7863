// libFuzzer target: any bytes as the texts that name the distribution:
// os-release, lsb_release -idr's output, the Oracle and older release
// files. The first byte chooses the reader; nothing crashes or leaks, and
// trimming leaves no blank at either end.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "common/osilib/OsiReleaseParse.h"

namespace {

bool blank(unsigned c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 64 * 1024) return 0;
    const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    const StringC text(bytes.c_str(), StringC::CC_UTF8);
    OsiDistributionT facts;
    switch (data[0] % 4) {
        case 0:
            (void)OsiParseOsRelease(text, facts);
            break;
        case 1:
            OsiParseLsbRelease(text, facts);
            break;
        case 2:
            (void)OsiParseOracleRelease(text, facts);
            break;
        default: {
            const std::vector<StringC> lines = OsiSplitLines(text);
            if (!lines.empty()) OsiParseReleaseFileLines(lines[0], lines.size() > 1 ? &lines[1] : nullptr, facts);
            break;
        }
    }
    const StringC trimmed = OsiTrim(text);
    const size_t n = trimmed.length();
    if (n > 0 && (blank(trimmed[0]) || blank(trimmed[n - 1]))) abort();
    return 0;
}
