// Code-unit functions (UTF-8, UTF-16, wide characters) and Unicode character
// functions shared by the string model and the text encoders and decoders.
//
// Inside the system text is UTF-8 in the six-byte form of RFC 2279: any value
// up to 0x7FFFFFFF has a form. UTF8Get and UTF8Put work on that form and check
// nothing beyond the continuation bits; text from outside goes through the
// UTF-8 decoder, which accepts only well-formed UTF-8.
#pragma once

#include "common/string/api/BasicTypes.h"

// ---- UTF-8 -------------------------------------------------------------

// True when c is not a continuation byte (10xxxxxx).
inline bool UTF8Is1st(UTF8T c) { return (c & 0xC0) != 0x80; }

// Number of leading 1 bits of a byte (0 to 8).
inline unsigned UTF8LeadingOnes(UTF8T c) {
    unsigned n = 0;
    while (n < 8 && (c & (0x80u >> n)) != 0) ++n;
    return n;
}

// Length announced by the lead byte at cp: 1 for an ASCII byte, 2 to 6 for a
// lead byte, 1 for a continuation byte and for 0xFE and 0xFF.
inline size_t UTF8Len(const UTF8T* cp) {
    const unsigned n = UTF8LeadingOnes(*cp);
    return (n >= 2 && n <= 6) ? n : 1;
}

// Bytes of the form UTF8Put writes for ch; 0 above 0x7FFFFFFF.
inline size_t UTF8Len(UCS4T ch) {
    if (ch < 0x80) return 1;
    if (ch < 0x800) return 2;
    if (ch < 0x10000) return 3;
    if (ch < 0x200000) return 4;
    if (ch < 0x4000000) return 5;
    if (ch <= 0x7FFFFFFF) return 6;
    return 0;
}

// Reads one character and advances past it. A lead byte whose following bytes
// are not all continuation bytes gives U+FFFD and advances past the lead byte
// and the continuation bytes that follow it (at most UTF8Len(cp) bytes in all),
// so a NUL-terminated buffer is never read past its NUL. The caller makes sure
// UTF8Len(cp) bytes are readable or the text is NUL-terminated.
inline UCS4T UTF8Get(const UTF8T*& cp) {
    const unsigned n = UTF8LeadingOnes(*cp);
    if (n == 0) return *cp++;
    if (n == 1 || n > 6) {
        ++cp;
        return 0xFFFD;
    }
    UCS4T value = *cp & (0x7Fu >> n);
    for (unsigned i = 1; i < n; ++i) {
        if (UTF8Is1st(cp[i])) {
            cp += i;
            return 0xFFFD;
        }
        value = (value << 6) | (cp[i] & 0x3Fu);
    }
    cp += n;
    return value;
}

// Writes the UTF8Len(ch)-byte form of ch and advances past it; writes nothing
// for a value above 0x7FFFFFFF.
inline void UTF8Put(UTF8T*& cp, UCS4T ch) {
    static const UTF8T c_leads[7] = {0, 0, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC};
    const size_t len = UTF8Len(ch);
    if (len == 0) return;
    if (len == 1) {
        *cp++ = static_cast<UTF8T>(ch);
        return;
    }
    for (size_t i = len - 1; i > 0; --i) {
        cp[i] = static_cast<UTF8T>(0x80 | (ch & 0x3F));
        ch >>= 6;
    }
    cp[0] = static_cast<UTF8T>(c_leads[len] | ch);
    cp += len;
}

// Length of the character that starts at cp when only avail bytes are there:
// the bytes UTF8Get would consume, known as soon as a byte that is not a
// continuation byte shows up; UTF8Len(cp) while the sequence is still open
// (more than avail means incomplete). 1 when avail is 0.
inline size_t UTF8CharLen(const UTF8T* cp, size_t avail) {
    if (avail == 0) return 1;
    const size_t n = UTF8Len(cp);
    for (size_t i = 1; i < n && i < avail; ++i) {
        if (UTF8Is1st(cp[i])) return i;
    }
    return n;
}

// ---- UTF-16 ------------------------------------------------------------

inline U16BitT JexSwap16(U16BitT v) { return static_cast<U16BitT>((v >> 8) | (v << 8)); }

inline bool UTF16IsSurrogate(UTF16T u) { return (u & 0xF800) == 0xD800; }
inline bool UTF16Is1st(UTF16T u) { return (u & 0xFC00) == 0xD800; }  // high surrogate
inline bool UTF16Is2nd(UTF16T u) { return (u & 0xFC00) == 0xDC00; }  // low surrogate

// Units UTF16Put writes for ch (a value above 0x10FFFF is written as U+FFFD).
inline size_t UTF16Len(UCS4T ch) { return (ch >= 0x10000 && ch <= 0x10FFFF) ? 2 : 1; }

// 2 when the unit at cp is a high surrogate, else 1.
inline size_t UTF16Len(const UTF16T* cp, BooleanT swap) {
    const UTF16T u = swap ? JexSwap16(*cp) : *cp;
    return UTF16Is1st(u) ? 2 : 1;
}

// Reads one character; an unpaired surrogate gives U+FFFD and advances one
// unit. A high surrogate reads the following unit: the caller makes sure
// UTF16Len(cp, swap) units are readable.
inline UCS4T UTF16Get(const UTF16T*& cp, BooleanT swap) {
    const UTF16T u = swap ? JexSwap16(*cp) : *cp;
    ++cp;
    if (!UTF16IsSurrogate(u)) return u;
    if (UTF16Is1st(u)) {
        const UTF16T low = swap ? JexSwap16(*cp) : *cp;
        if (UTF16Is2nd(low)) {
            ++cp;
            return ((static_cast<UCS4T>(u & 0x3FF) << 10) | (low & 0x3FFu)) + 0x10000;
        }
    }
    return 0xFFFD;
}

// Writes ch as one or two units (surrogate values as they are, values above
// 0x10FFFF as U+FFFD), each swapped when swap, and advances past them.
inline void UTF16Put(UTF16T*& cp, UCS4T ch, BooleanT swap) {
    UTF16T units[2];
    size_t n = 1;
    if (ch <= 0xFFFF) {
        units[0] = static_cast<UTF16T>(ch);
    } else if (ch <= 0x10FFFF) {
        units[0] = static_cast<UTF16T>(((ch - 0x10000) >> 10) + 0xD800);
        units[1] = static_cast<UTF16T>((ch & 0x3FF) + 0xDC00);
        n = 2;
    } else {
        units[0] = 0xFFFD;
    }
    for (size_t i = 0; i < n; ++i) *cp++ = swap ? JexSwap16(units[i]) : units[i];
}

// ---- wide characters (one 32-bit unit in native order) ----------------------

inline UCS4T WCharGet(const wchar_t*& cp) { return static_cast<UCS4T>(*cp++); }
inline void WCharPut(wchar_t*& cp, UCS4T ch) { *cp++ = static_cast<wchar_t>(ch); }
inline size_t WCharLen(UCS4T) { return 1; }
inline size_t WCharLen(const wchar_t*) { return 1; }

// ---- character functions ----------------------------------------------------

inline bool UCS4IsASCII(UCS4T c) { return c < 0x80; }
inline bool UCS4IsLatin1(UCS4T c) { return c < 0x100; }
inline bool UCS4IsUnicode(UCS4T c) { return c < 0x110000; }
inline bool UCS4IsWChar(UCS4T) { return true; }

// Ideographic property of Unicode 3.0.
bool UCS4IsIdeographic(UCS4T c);
// Has a case mapping, or is a cased letter without one.
bool UCS4IsAlphabetic(UCS4T c);
// Decimal digit value 0 to 9, or -1.
int UCS4Digit(UCS4T c);
inline bool UCS4IsDecimal(UCS4T c) { return UCS4Digit(c) != -1; }
inline bool UCS4IsNumeric(UCS4T c) { return UCS4Digit(c) != -1; }

// Simple case mappings of the Basic Multilingual Plane; other values unchanged.
UCS4T UCS4ToUpper(UCS4T c);
UCS4T UCS4ToLower(UCS4T c);
UCS4T UCS4ToTitle(UCS4T c);
