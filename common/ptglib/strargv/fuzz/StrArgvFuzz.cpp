// libFuzzer target: the first byte picks how many of the next bytes are
// separators, the rest is the text. Counting and filling give the same
// count, counting leaves the text alone, the fields are the text cut at the
// separators, and nothing is written past the array the count sized.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/ptglib/strargv/StrArgv.h"

namespace {

void check(bool ok) {
    if (!ok) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0 || size > 64 * 1024) return 0;
    const size_t sepCount = data[0] % 8;
    if (size < 1 + sepCount) return 0;
    const std::string seps(reinterpret_cast<const char*>(data + 1), sepCount);
    // The text ends at its first NUL, as a C string does.
    std::string text(reinterpret_cast<const char*>(data + 1 + sepCount), size - 1 - sepCount);
    text.resize(strlen(text.c_str()));
    const std::string sepText = seps.c_str();

    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back('\0');
    int counted = 0;
    const int n = StrArgv(&counted, nullptr, sepText.c_str(), buffer.data());
    check(n == counted && n >= 0);
    check(std::memcmp(buffer.data(), text.c_str(), text.size() + 1) == 0);

    // Exactly the room the count asks for, in a heap block of its own.
    std::vector<char*> argv(static_cast<size_t>(n) + 1);
    int filled = 0;
    check(StrArgv(&filled, argv.data(), sepText.c_str(), buffer.data()) == n && filled == n);
    check(argv[static_cast<size_t>(n)] == nullptr);

    // Joined with the separators they were cut at, the fields give the text.
    std::string joined;
    for (int i = 0; i < n; ++i) {
        const char* field = argv[static_cast<size_t>(i)];
        check(field >= buffer.data() && field <= buffer.data() + text.size());
        const size_t at = static_cast<size_t>(field - buffer.data());
        if (i > 0) {
            check(at > 0 && sepText.find(text[at - 1]) != std::string::npos);
            joined += text[at - 1];
        }
        const std::string piece = field;
        check(piece.find_first_of(sepText) == std::string::npos || sepText.empty());
        joined += piece;
    }
    check(joined == text);
    return 0;
}
