#pragma once
// Character access for the scanner bodies of XmlScanner.h: one policy for
// one-byte text (UTF-8, ISO-8859-1, US-ASCII and run-time encodings) and one
// per UTF-16 byte order. A policy tells the width of a unit, its byte class,
// whether it is a given ASCII character, and the multi-byte checks.

#include <cstddef>

#include "common/xmlparse/NamingBitmap.h"
#include "common/xmlparse/XmlTokInternal.h"

struct NormalPolicy {
    static constexpr size_t MINBPC = 1;

    static int byteType(const ENCODING* enc, const char* p) {
        return asNormal(enc)->type[static_cast<unsigned char>(*p)];
    }
    static bool charMatches(const char* p, char c) { return *p == c; }
    // The ASCII character at p, or -1.
    static int toAscii(const char* p) {
        unsigned char b = static_cast<unsigned char>(*p);
        return b < 0x80 ? b : -1;
    }
    // One-byte tables never give BYTE_NONASCII.
    static bool isNmstrtUnit(const char*) { return false; }
    static bool isNameUnit(const char*) { return false; }

    static bool isInvalid(const ENCODING* enc, const char* p, size_t n) {
        const normal_encoding* e = asNormal(enc);
        return (n == 2 ? e->isInvalid2 : n == 3 ? e->isInvalid3 : e->isInvalid4)(enc, p) != 0;
    }
    static bool isNmstrt(const ENCODING* enc, const char* p, size_t n) {
        const normal_encoding* e = asNormal(enc);
        return (n == 2 ? e->isNmstrt2 : n == 3 ? e->isNmstrt3 : e->isNmstrt4)(enc, p) != 0;
    }
    static bool isName(const ENCODING* enc, const char* p, size_t n) {
        const normal_encoding* e = asNormal(enc);
        return (n == 2 ? e->isName2 : n == 3 ? e->isName3 : e->isName4)(enc, p) != 0;
    }
};

// Class of a UTF-16 unit whose high byte is not 0.
inline int unicodeByteType(unsigned char hi, unsigned char lo) {
    if (hi >= 0xD8 && hi <= 0xDB) return BYTE_LEAD4;
    if (hi >= 0xDC && hi <= 0xDF) return BYTE_TRAIL;
    if (hi == 0xFF && lo >= 0xFE) return BYTE_NONXML;
    return BYTE_NONASCII;
}

// HI and LO: offsets of the high and low byte within a unit.
template <int HI, int LO>
struct Utf16Policy {
    static constexpr size_t MINBPC = 2;

    static unsigned char hi(const char* p) { return static_cast<unsigned char>(p[HI]); }
    static unsigned char lo(const char* p) { return static_cast<unsigned char>(p[LO]); }
    static unsigned unit(const char* p) { return (unsigned(hi(p)) << 8) | lo(p); }

    static int byteType(const ENCODING* enc, const char* p) {
        return hi(p) == 0 ? asNormal(enc)->type[lo(p)] : unicodeByteType(hi(p), lo(p));
    }
    static bool charMatches(const char* p, char c) { return hi(p) == 0 && lo(p) == c; }
    static int toAscii(const char* p) { return hi(p) == 0 && lo(p) < 0x80 ? lo(p) : -1; }
    static bool isNmstrtUnit(const char* p) { return isNameStartCode(unit(p)); }
    static bool isNameUnit(const char* p) { return isNameCode(unit(p)); }

    // Only a surrogate pair (BYTE_LEAD4, n == 4) is multi-byte here: valid
    // when the high surrogate is followed by a low one. Characters above
    // U+FFFF are never name characters.
    static bool isInvalid(const ENCODING*, const char* p, size_t n) {
        if (n != 4) return false;
        unsigned char h = hi(p + 2);
        return h < 0xDC || h > 0xDF;
    }
    static bool isNmstrt(const ENCODING*, const char*, size_t) { return false; }
    static bool isName(const ENCODING*, const char*, size_t) { return false; }
};

typedef Utf16Policy<1, 0> Little2Policy;
typedef Utf16Policy<0, 1> Big2Policy;
