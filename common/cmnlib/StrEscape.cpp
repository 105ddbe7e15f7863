#include "common/cmnlib/StrEscape.h"

#include <cctype>
#include <cstring>

#include "common/cmnlib/CmnString.h"

namespace {

// The byte an escape stands for; read_p is moved past the escape's digits.
char expandEscape(const char*& read_p) {
    char c = *read_p++;
    switch (c) {
        case 'n':
            return '\n';
        case 't':
            return '\t';
        case 'r':
            return '\r';
        case 'v':
            return '\v';
        case 'b':
            return '\b';
        case 'f':
            return '\f';
        case 'x': {
            int value = 0;
            for (int digits = 0; digits < 2 && CmnHexValue(*read_p) >= 0; ++digits) {
                value = value * 16 + CmnHexValue(*read_p++);
            }
            return static_cast<char>(value);
        }
        default:
            break;
    }
    if (c >= '0' && c <= '3') {
        int value = c - '0';
        for (int digits = 1; digits < 3 && *read_p >= '0' && *read_p <= '7'; ++digits) {
            value = value * 8 + (*read_p++ - '0');
        }
        return static_cast<char>(value);
    }
    return c;
}

// The escape letter of a control character that has one, or 0.
char escapeLetter(unsigned char c) {
    switch (c) {
        case '\n':
            return 'n';
        case '\t':
            return 't';
        case '\r':
            return 'r';
        case '\v':
            return 'v';
        case '\b':
            return 'b';
        case '\f':
            return 'f';
        case '"':
            return '"';
        case '\\':
            return '\\';
        default:
            return 0;
    }
}

}  // namespace

char* StrCExp(char* buffer_p) {
    if (buffer_p == nullptr) return buffer_p;
    const char* read_p = buffer_p;
    char* write_p = buffer_p;
    while (*read_p != '\0') {
        char c = *read_p++;
        if (c != '\\') {
            *write_p++ = c;
        } else if (*read_p != '\0') {
            *write_p++ = expandEscape(read_p);
        }
    }
    *write_p = '\0';
    return buffer_p;
}

int StrCUnExp(const char* in_p, char* out_p, int max_sz) {
    int produced = 0;
    auto put = [&](char c) {
        if (out_p != nullptr && produced < max_sz) out_p[produced] = c;
        ++produced;
    };
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(in_p); *p != 0; ++p) {
        char letter = escapeLetter(*p);
        if (letter != 0) {
            put('\\');
            put(letter);
        } else if (*p < 0x80 && iscntrl(*p)) {
            put('\\');
            put(static_cast<char>('0' + (*p >> 6)));
            put(static_cast<char>('0' + ((*p >> 3) & 7)));
            put(static_cast<char>('0' + (*p & 7)));
        } else {
            put(static_cast<char>(*p));
        }
    }
    if (out_p != nullptr && produced < max_sz) out_p[produced] = '\0';
    return produced;
}
