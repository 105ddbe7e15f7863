// log_SecureURLBytes on fuzzer text: no crash, a second pass changes
// nothing, and no authority with a host keeps a ':' before its last '@'.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "loglib/log_SecureURL.h"

namespace {

bool endsAuthority(char c) {
    return c == '/' || c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

void checkAuthorities(const std::string& p_Text) {
    for (size_t pos = p_Text.find("://"); pos != std::string::npos; pos = p_Text.find("://", pos + 2)) {
        const size_t start = pos + 3;
        size_t end = start;
        while (end < p_Text.size() && !endsAuthority(p_Text[end])) {
            ++end;
        }
        const size_t at = p_Text.rfind('@', end == 0 ? 0 : end - 1);
        if (at == std::string::npos || at < start || at + 1 == end) {
            continue;  // no user information, or no host after it
        }
        if (p_Text.find(':', start) < at) {
            abort();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* p_Data, size_t p_Size) {
    std::string text(reinterpret_cast<const char*>(p_Data), p_Size);
    log_SecureURLBytes(text);
    checkAuthorities(text);
    std::string again = text;
    log_SecureURLBytes(again);
    if (again != text) {
        abort();
    }
    return 0;
}
