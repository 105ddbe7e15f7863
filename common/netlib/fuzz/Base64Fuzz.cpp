// libFuzzer target: decodes arbitrary text and checks the reported length
// against the bound of the output buffer and its terminating NUL; encodes
// arbitrary bytes and checks that decoding the text gives them back.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "common/netlib/Base64.h"

namespace {

void check(bool ok) {
    if (!ok) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);

    int len = -1;
    std::unique_ptr<char[]> decoded(Base64::Decode(text.c_str(), &len));
    const size_t textLen = strlen(text.c_str());
    check(len >= 0 && static_cast<size_t>(len) <= textLen / 4 * 3 + 2);
    check(decoded[len] == '\0');

    std::unique_ptr<char[]> encoded(Base64::Encode(text.data(), static_cast<int>(size)));
    check(strlen(encoded.get()) == 4 * ((size + 2) / 3));
    int back = -1;
    std::unique_ptr<char[]> again(Base64::Decode(encoded.get(), &back));
    check(static_cast<size_t>(back) == size && memcmp(again.get(), data, size) == 0);
    return 0;
}
