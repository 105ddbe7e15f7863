// Walking UTF-8 text held in a bounded buffer: every walk stops at the end
// pointer (a NUL byte inside the text is an ordinary character), and a
// sequence cut off by the end counts as one character that ends there.
#pragma once

#include <cstring>

#include "common/i18n/Unicode.h"

namespace StringWalk {

constexpr U64BitT c_highBits = 0x8080808080808080ULL;

inline U64BitT load8(const UTF8T* p) {
    U64BitT w;
    std::memcpy(&w, p, sizeof w);
    return w;
}

// True when none of the n bytes at p has its high bit set.
inline bool isAscii(const UTF8T* p, size_t n) {
    const UTF8T* end = p + n;
    U64BitT acc = 0;
    while (end - p >= 32) {
        acc |= load8(p) | load8(p + 8) | load8(p + 16) | load8(p + 24);
        if ((acc & c_highBits) != 0) {
            return false;
        }
        p += 32;
    }
    while (end - p >= 8) {
        acc |= load8(p);
        p += 8;
    }
    while (p < end) {
        acc |= *p++;
    }
    return (acc & c_highBits) == 0;
}

// UTF8Len of the lead byte b (1 for ASCII, continuation bytes, 0xFE, 0xFF).
inline size_t leadLength(UTF8T b) {
    const unsigned ones = static_cast<unsigned>(__builtin_clz(~(static_cast<unsigned>(b) << 24)));
    return (ones >= 2 && ones <= 6) ? ones : 1;
}

// Bytes of the character at p (p < end), never past end.
inline size_t step(const UTF8T* p, const UTF8T* end) {
    if (*p < 0x80) {
        return 1;
    }
    const size_t n = leadLength(*p);
    const size_t left = static_cast<size_t>(end - p);
    return n < left ? n : left;
}

// Decodes the character at p (p < end) and moves p past it. A sequence cut
// off by the end gives U+FFFD.
inline UCS4T decode(const UTF8T*& p, const UTF8T* end) {
    if (*p < 0x80) {
        return *p++;
    }
    const size_t n = leadLength(*p);
    if (n > static_cast<size_t>(end - p)) {
        p = end;
        return 0xFFFD;
    }
    const UTF8T* q = p;
    const UCS4T c = UTF8Get(q);
    p += n;
    return c;
}

// Moves p forward by up to count characters, not past end; returns the
// characters still to go (0 when all were walked).
inline size_t forward(const UTF8T*& p, const UTF8T* end, size_t count) {
    while (count > 0 && p < end) {
        if (count >= 8 && end - p >= 8 && (load8(p) & c_highBits) == 0) {
            p += 8;
            count -= 8;
        } else {
            p += step(p, end);
            --count;
        }
    }
    return count;
}

// Moves p forward to limit (p <= limit <= end) and returns the characters
// walked. p may stop behind limit when limit lies inside a character.
inline size_t forwardTo(const UTF8T*& p, const UTF8T* limit, const UTF8T* end) {
    size_t count = 0;
    while (p < limit) {
        if (limit - p >= 8 && (load8(p) & c_highBits) == 0) {
            p += 8;
            count += 8;
        } else {
            p += step(p, end);
            ++count;
        }
    }
    return count;
}

// The start of the character before p, or null when p is begin.
inline const UTF8T* backup(const UTF8T* p, const UTF8T* begin) {
    do {
        if (p <= begin) {
            return nullptr;
        }
        --p;
    } while (!UTF8Is1st(*p));
    return p;
}

// Characters that start in [p, end): the bytes that are not continuation
// bytes, the same count backup steps over.
inline size_t startsIn(const UTF8T* p, const UTF8T* end) {
    size_t count = 0;
    while (end - p >= 8) {
        const U64BitT w = load8(p);
        // A continuation byte has bit 7 set and bit 6 clear.
        const U64BitT cont = w & ~(w << 1) & c_highBits;
        count += 8 - static_cast<size_t>(__builtin_popcountll(cont));
        p += 8;
    }
    while (p < end) {
        count += UTF8Is1st(*p++) ? 1 : 0;
    }
    return count;
}

}  // namespace StringWalk
