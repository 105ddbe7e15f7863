// Walking UTF-8 text held in a bounded buffer: every walk stops at the end
// pointer (a NUL byte inside the text is an ordinary character), and a
// sequence cut off by the end is one character that ends there.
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

// A character starts at every byte that is not a continuation byte
// (10xxxxxx), and at the first byte of the text. Walking forward, walking
// backward and counting therefore agree on where characters are, also in
// malformed text; for well-formed UTF-8 each character is the sequence its
// lead byte announces.
inline bool isStart(UTF8T b) { return (b & 0xC0) != 0x80; }

// Continuation bytes of a word: bit 7 set and bit 6 clear, marked in bit 7.
inline U64BitT continuationBits(U64BitT w) { return w & ~(w << 1) & c_highBits; }

// Bytes of a word that start a character (8 less its continuation bytes).
inline size_t startsInWord(U64BitT w) {
    const U64BitT ones = continuationBits(w) >> 7;  // 0 or 1 in each byte
    return 8 - static_cast<size_t>((ones * 0x0101010101010101ULL) >> 56);
}

// Bytes of the character at p (p < end), never past end.
inline size_t step(const UTF8T* p, const UTF8T* end) {
    const UTF8T* q = p + 1;
    while (q < end && !isStart(*q)) {
        ++q;
    }
    return static_cast<size_t>(q - p);
}

// The first place in the room bytes at p that holds the n bytes of needle,
// or null.
inline const UTF8T* findBytes(const UTF8T* p, size_t room, const UTF8T* needle, size_t n) {
    const UTF8T* end = p + room;
    while (static_cast<size_t>(end - p) >= n) {
        const void* q = std::memchr(p, needle[0], static_cast<size_t>(end - p) - n + 1);
        if (q == nullptr) {
            return nullptr;
        }
        const UTF8T* hit = static_cast<const UTF8T*>(q);
        if (std::memcmp(hit + 1, needle + 1, n - 1) == 0) {
            return hit;
        }
        p = hit + 1;
    }
    return nullptr;
}

// Decodes the character at p (p < end) and moves p past it. A character
// whose length is not the one its lead byte announces (cut off by the end,
// or otherwise malformed) gives U+FFFD.
inline UCS4T decode(const UTF8T*& p, const UTF8T* end) {
    const UTF8T lead = *p;
    const size_t left = static_cast<size_t>(end - p);
    if (lead < 0x80) {
        if (left == 1 || isStart(p[1])) {
            ++p;
            return lead;
        }
    } else {
        const size_t n = leadLength(lead);
        if (n > 1 && n <= left && (n == left || isStart(p[n]))) {
            UCS4T value = lead & (0x7Fu >> n);
            size_t i = 1;
            for (; i < n && !isStart(p[i]); ++i) {
                value = (value << 6) | (p[i] & 0x3Fu);
            }
            if (i == n) {
                p += n;
                return value;
            }
        }
    }
    p += step(p, end);
    return 0xFFFD;
}

// Characters that start in [p, end): the bytes that are not continuation
// bytes.
inline size_t startsIn(const UTF8T* p, const UTF8T* end) {
    size_t count = 0;
    while (end - p >= 8) {
        count += startsInWord(load8(p));
        p += 8;
    }
    while (p < end) {
        count += isStart(*p++) ? 1 : 0;
    }
    return count;
}

// Moves p (the start of a character) forward by up to count characters, not
// past end; returns the characters still to go (0 when all were walked).
inline size_t forward(const UTF8T*& p, const UTF8T* end, size_t count) {
    if (count == 0 || p >= end) {
        return count;
    }
    ++p;
    // need: starts still to pass before stopping at the next one.
    size_t need = count - 1;
    while (p < end) {
        if (need >= 2 && end - p >= 8) {
            const size_t starts = startsInWord(load8(p));
            if (starts <= need) {
                need -= starts;
                p += 8;
                continue;
            }
        }
        if (isStart(*p)) {
            if (need == 0) {
                return 0;
            }
            --need;
        }
        ++p;
    }
    return need;
}

// The start of the character before p, or null when p is begin. The first
// byte of the text always starts a character.
inline const UTF8T* backup(const UTF8T* p, const UTF8T* begin) {
    if (p <= begin) {
        return nullptr;
    }
    do {
        --p;
    } while (p > begin && !isStart(*p));
    return p;
}

}  // namespace StringWalk
