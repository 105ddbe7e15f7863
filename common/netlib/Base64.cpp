#include "common/netlib/Base64.h"

#include <climits>
#include <cstddef>
#include <cstring>

#include "common/cmnlib/assert.h"

namespace {

const char c_alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

}  // namespace

char Base64::Encode64(unsigned char uc) { return uc < 64 ? c_alphabet[uc] : '\0'; }

unsigned char Base64::Decode64(char c) {
    if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c - 'A');
    if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 'a' + 26);
    if (c >= '0' && c <= '9') return static_cast<unsigned char>(c - '0' + 52);
    if (c == '+') return 62;
    if (c == '/') return 63;
    return 0;
}

char* Base64::Encode(const char* sInput, int len) {
    CMN_ASSERT(len >= -1);
    size_t n = 0;
    if (len == -1) {
        n = sInput != nullptr ? strlen(sInput) : 0;
    } else if (len > 0) {
        n = static_cast<size_t>(len);
    }
    char* out = new char[4 * ((n + 2) / 3) + 1];
    const unsigned char* in = reinterpret_cast<const unsigned char*>(sInput);
    char* o = out;
    for (size_t i = 0; i < n; i += 3) {
        const bool has2 = i + 1 < n;
        const bool has3 = i + 2 < n;
        const unsigned c1 = in[i];
        const unsigned c2 = has2 ? in[i + 1] : 0;
        const unsigned c3 = has3 ? in[i + 2] : 0;
        *o++ = Encode64(static_cast<unsigned char>(c1 >> 2));
        *o++ = Encode64(static_cast<unsigned char>(((c1 & 3) << 4) | (c2 >> 4)));
        *o++ = has2 ? Encode64(static_cast<unsigned char>(((c2 & 15) << 2) | (c3 >> 6))) : '=';
        *o++ = has3 ? Encode64(static_cast<unsigned char>(c3 & 63)) : '=';
    }
    *o = '\0';
    return out;
}

void Base64::Decode64Block(const char* sInput, int* num, char* sOut) {
    size_t n = 0;
    while (n < 4 && sInput[n] != '\0' && sInput[n] != '=') {
        ++n;
    }
    if (n < 2) {
        *num = 0;
        sOut[0] = '\0';
        return;
    }
    unsigned d[4] = {0, 0, 0, 0};
    for (size_t i = 0; i < n; ++i) {
        d[i] = Decode64(sInput[i]);
    }
    *num = static_cast<int>(n - 1);
    sOut[0] = static_cast<char>((d[0] << 2 | d[1] >> 4) & 0xFF);
    sOut[1] = static_cast<char>((d[1] << 4 | d[2] >> 2) & 0xFF);
    sOut[2] = static_cast<char>((d[2] << 6 | d[3]) & 0xFF);
    sOut[3] = '\0';
}

// Each group writes four bytes (up to three and a NUL) at the running end,
// so the buffer's two spare bytes beyond a whole number of groups hold the
// last group's writes.
char* Base64::Decode(const char* sInput, int* len) {
    const size_t textLen = sInput != nullptr ? strlen(sInput) : 0;
    char* out = new char[(textLen / 4) * 3 + 5];
    size_t count = 0;
    out[0] = '\0';
    for (size_t at = 0; at < textLen; at += 4) {
        int got = 0;
        Decode64Block(sInput + at, &got, out + count);
        count += static_cast<size_t>(got);
    }
    out[count] = '\0';
    CMN_ASSERT(count <= static_cast<size_t>(INT_MAX));
    if (len != nullptr) {
        *len = static_cast<int>(count);
    }
    return out;
}
