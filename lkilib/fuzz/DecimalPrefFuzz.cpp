// libFuzzer target: any bytes as a network setting's decimal text (the
// time-out, the download size, the rates), read as the network settings
// read it: the number strtoll gives, clamped to the 64-bit range.
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "lkilib/lki_NetPrefsC.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 256) return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (std::memchr(text.data(), '\0', text.size()) != nullptr) return 0;
    errno = 0;
    const long long expected = std::strtoll(text.c_str(), nullptr, 10);
    if (lki_DecimalPref(text.c_str()) != expected) abort();
    if (lki_DecimalPref(nullptr) != 0) abort();
    return 0;
}
