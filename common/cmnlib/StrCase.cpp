#include "common/cmnlib/StrCase.h"

#include <cctype>

namespace {

int lowered(unsigned char c) { return isupper(c) ? tolower(c) : c; }

}  // namespace

int StrnICmp(const char* str1, const char* str2, size_t n) {
    const unsigned char* a_p = reinterpret_cast<const unsigned char*>(str1);
    const unsigned char* b_p = reinterpret_cast<const unsigned char*>(str2);
    for (size_t i = 0; i < n; ++i) {
        if (a_p[i] == 0 || b_p[i] == 0) return a_p[i] - b_p[i];
        int diff = lowered(a_p[i]) - lowered(b_p[i]);
        if (diff != 0) return diff;
    }
    return 0;
}

char* StrIStr(const char* str1, const char* str2) {
    if (str1 == nullptr || str2 == nullptr || *str1 == '\0' || *str2 == '\0') return nullptr;
    for (const char* p = str1; *p != '\0'; ++p) {
        size_t i = 0;
        while (str2[i] != '\0' && p[i] != '\0' &&
               lowered(static_cast<unsigned char>(p[i])) ==
                   lowered(static_cast<unsigned char>(str2[i]))) {
            ++i;
        }
        if (str2[i] == '\0') return const_cast<char*>(p);
        if (p[i] == '\0') return nullptr;  // str1 ran out: no later start can match
    }
    return nullptr;
}

unsigned char* UpCase(unsigned char* s) {
    if (s == nullptr) return s;
    for (unsigned char* p = s; *p != 0; ++p) {
        if (islower(*p)) *p = static_cast<unsigned char>(toupper(*p));
    }
    return s;
}

unsigned char* DownCase(unsigned char* s) {
    if (s == nullptr) return s;
    for (unsigned char* p = s; *p != 0; ++p) {
        if (isupper(*p)) *p = static_cast<unsigned char>(tolower(*p));
    }
    return s;
}
