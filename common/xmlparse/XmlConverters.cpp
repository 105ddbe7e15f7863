#include "common/xmlparse/XmlConverters.h"

#include <cstring>

#include "common/xmlparse/XmlEncoding.h"
#include "common/xmlparse/XmlTokInternal.h"

namespace {

size_t room(const char* p, const char* lim) { return p < lim ? static_cast<size_t>(lim - p) : 0; }
size_t room16(const unsigned short* p, const unsigned short* lim) {
    return p < lim ? static_cast<size_t>(lim - p) : 0;
}
bool isTrailByte(char b) { return (static_cast<unsigned char>(b) & 0xC0) == 0x80; }

// Code point of the UTF-8 character of n bytes at p.
unsigned decodeUtf8(const char* p, size_t n) {
    static const unsigned c_LeadMask[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    unsigned c = static_cast<unsigned char>(p[0]) & c_LeadMask[n];
    for (size_t i = 1; i < n; ++i) c = (c << 6) | (static_cast<unsigned char>(p[i]) & 0x3F);
    return c;
}

template <int HI, int LO>
unsigned unitAt(const char* p) {
    return (unsigned(static_cast<unsigned char>(p[HI])) << 8) | static_cast<unsigned char>(p[LO]);
}

bool isHighSurrogate(unsigned u) { return u >= 0xD800 && u <= 0xDBFF; }

template <int HI, int LO>
void utf16ToUtf8(const char** fromP, const char* fromLim, char** toP, const char* toLim) {
    const char* from = *fromP;
    char* to = *toP;
    while (room(from, fromLim) >= 2) {
        unsigned u = unitAt<HI, LO>(from);
        size_t inLen = 2;
        unsigned c = u;
        if (isHighSurrogate(u)) {
            if (room(from, fromLim) < 4) break;
            c = 0x10000 + ((u - 0xD800) << 10) + (unitAt<HI, LO>(from + 2) & 0x3FF);
            inLen = 4;
        }
        // A lone low surrogate is written in its three-byte form.
        char buf[4];
        size_t n = static_cast<size_t>(XmlUtf8Encode(static_cast<int>(c), buf));
        if (room(to, toLim) < n) break;
        std::memcpy(to, buf, n);
        to += n;
        from += inLen;
    }
    *fromP = from;
    *toP = to;
}

template <int HI, int LO>
void utf16ToUtf16(const char** fromP, const char* fromLim, unsigned short** toP,
                  const unsigned short* toLim) {
    const char* from = *fromP;
    unsigned short* to = *toP;
    size_t units = room(from, fromLim) / 2;
    size_t space = room16(to, toLim);
    if (units > space) {
        units = space;
        // Keep a high surrogate with its partner for a later call.
        if (units > 0 && isHighSurrogate(unitAt<HI, LO>(from + 2 * (units - 1)))) --units;
    }
    for (size_t i = 0; i < units; ++i, from += 2) {
        *to++ = static_cast<unsigned short>(unitAt<HI, LO>(from));
    }
    *fromP = from;
    *toP = to;
}

}  // namespace

void utf8_toUtf8(const ENCODING*, const char** fromP, const char* fromLim, char** toP,
                 const char* toLim) {
    const char* from = *fromP;
    size_t n = room(from, fromLim);
    size_t space = room(*toP, toLim);
    if (n > space) {
        // Back to the start of the character that would be cut.
        n = space;
        while (n > 0 && isTrailByte(from[n])) --n;
    }
    std::memcpy(*toP, from, n);
    *fromP = from + n;
    *toP += n;
}

void utf8_toUtf16(const ENCODING* enc, const char** fromP, const char* fromLim,
                  unsigned short** toP, const unsigned short* toLim) {
    const unsigned char* type = reinterpret_cast<const normal_encoding*>(enc)->type;
    const char* from = *fromP;
    unsigned short* to = *toP;
    while (from < fromLim && to < toLim) {
        int t = type[static_cast<unsigned char>(*from)];
        size_t n = isLeadType(t) ? leadLength(t) : 1;
        if (room(from, fromLim) < n) break;
        unsigned c = decodeUtf8(from, n);
        if (c >= 0x10000) {
            if (room16(to, toLim) < 2) break;
            XmlUtf16Encode(static_cast<int>(c), to);
            to += 2;
        } else {
            *to++ = static_cast<unsigned short>(c);
        }
        from += n;
    }
    *fromP = from;
    *toP = to;
}

void latin1_toUtf8(const ENCODING*, const char** fromP, const char* fromLim, char** toP,
                   const char* toLim) {
    const char* from = *fromP;
    char* to = *toP;
    for (; from < fromLim; ++from) {
        unsigned char b = static_cast<unsigned char>(*from);
        if (b < 0x80) {
            if (to == toLim) break;
            *to++ = static_cast<char>(b);
        } else {
            if (room(to, toLim) < 2) break;
            *to++ = static_cast<char>(0xC0 | (b >> 6));
            *to++ = static_cast<char>(0x80 | (b & 0x3F));
        }
    }
    *fromP = from;
    *toP = to;
}

void latin1_toUtf16(const ENCODING*, const char** fromP, const char* fromLim, unsigned short** toP,
                    const unsigned short* toLim) {
    while (*fromP < fromLim && *toP < toLim) {
        *(*toP)++ = static_cast<unsigned char>(*(*fromP)++);
    }
}

void ascii_toUtf8(const ENCODING*, const char** fromP, const char* fromLim, char** toP,
                  const char* toLim) {
    while (*fromP < fromLim && *toP < toLim) *(*toP)++ = *(*fromP)++;
}

void little2_toUtf8(const ENCODING*, const char** fromP, const char* fromLim, char** toP,
                    const char* toLim) {
    utf16ToUtf8<1, 0>(fromP, fromLim, toP, toLim);
}

void little2_toUtf16(const ENCODING*, const char** fromP, const char* fromLim, unsigned short** toP,
                     const unsigned short* toLim) {
    utf16ToUtf16<1, 0>(fromP, fromLim, toP, toLim);
}

void big2_toUtf8(const ENCODING*, const char** fromP, const char* fromLim, char** toP,
                 const char* toLim) {
    utf16ToUtf8<0, 1>(fromP, fromLim, toP, toLim);
}

void big2_toUtf16(const ENCODING*, const char** fromP, const char* fromLim, unsigned short** toP,
                  const unsigned short* toLim) {
    utf16ToUtf16<0, 1>(fromP, fromLim, toP, toLim);
}
