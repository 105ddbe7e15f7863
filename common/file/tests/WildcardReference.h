// A direct transcription of the documented wildcard walk (recursive, one
// branch per later "*"), kept as the oracle for the linear matcher.
#pragma once

#include <string>

#include "common/i18n/Unicode.h"

namespace filetest {

inline bool refSame(char32_t a, char32_t b, bool matchCase) {
    return a == b || (!matchCase && UCS4ToLower(a) == UCS4ToLower(b));
}

inline bool refMatch(const std::u32string& f, size_t t, const std::u32string& p, size_t q,
                     bool matchCase) {
    while (q < p.size() && t < f.size()) {
        if (p[q] == U'*') {
            if (q + 1 == p.size()) {
                return true;
            }
            const size_t restLen = p.size() - q - 1;
            if (p.find(U'*', q + 1) != std::u32string::npos) {
                for (size_t k = f.size() - 1;; --k) {
                    if (refMatch(f, k, p, q + 1, matchCase)) return true;
                    if (k == t) return false;
                }
            }
            if (f.size() - t < restLen) {
                return false;
            }
            return refMatch(f, f.size() - restLen, p, q + 1, matchCase);
        }
        if (p[q] == U'?' || refSame(p[q], f[t], matchCase)) {
            ++q;
            ++t;
            continue;
        }
        return false;
    }
    while (q < p.size() && p[q] == U'*') ++q;
    return q == p.size() && t == f.size();
}

// The characters of UTF-8 text.
inline std::u32string refChars(const std::string& utf8) {
    std::u32string out;
    const UTF8T* p = reinterpret_cast<const UTF8T*>(utf8.c_str());
    const UTF8T* end = p + utf8.size();
    while (p < end) out += static_cast<char32_t>(UTF8Get(p));
    return out;
}

}  // namespace filetest
