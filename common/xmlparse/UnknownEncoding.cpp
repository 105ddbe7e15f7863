// Records built at run time from a byte map, for encodings the tokenizer
// does not know. One byte is one character unless the map marks it as the
// lead of a 2-, 3- or 4-byte character, which the caller's callback decodes.

#include <cstring>

#include "common/xmlparse/NamingBitmap.h"
#include "common/xmlparse/XmlEncoding.h"
#include "common/xmlparse/XmlTokInternal.h"

namespace {

struct unknown_encoding {
    normal_encoding normal;
    CONVERTER convert;
    void* userData;
    unsigned short utf16[256];  // 0: a multi-byte lead; 0xFFFF: no character
    char utf8[256][4];          // length (0 for a lead), then the UTF-8 bytes
};

const unknown_encoding* asUnknown(const ENCODING* enc) {
    return reinterpret_cast<const unknown_encoding*>(enc);
}

int codeOf(const ENCODING* enc, const char* p) {
    const unknown_encoding* u = asUnknown(enc);
    return u->convert(u->userData, p);
}

bool inBmp(int c) { return (c & ~0xFFFF) == 0; }

int unknown_isName(const ENCODING* enc, const char* p) {
    int c = codeOf(enc, p);
    return inBmp(c) && isNameCode(static_cast<unsigned>(c));
}

int unknown_isNmstrt(const ENCODING* enc, const char* p) {
    int c = codeOf(enc, p);
    return inBmp(c) && isNameStartCode(static_cast<unsigned>(c));
}

int unknown_isInvalid(const ENCODING* enc, const char* p) {
    int c = codeOf(enc, p);
    return !inBmp(c) || checkCharRefNumber(c) < 0;
}

size_t leadBytes(const unknown_encoding* u, unsigned char b) {
    return leadLength(u->normal.type[b]);
}

void unknown_toUtf8(const ENCODING* enc, const char** fromP, const char* fromLim, char** toP,
                    const char* toLim) {
    const unknown_encoding* u = asUnknown(enc);
    while (*fromP < fromLim) {
        unsigned char b = static_cast<unsigned char>(**fromP);
        const char* form = u->utf8[b];
        size_t n = static_cast<size_t>(form[0]);
        size_t advance = 1;
        char buf[4];
        if (n == 0) {
            advance = leadBytes(u, b);
            if (static_cast<size_t>(fromLim - *fromP) < advance) break;
            n = static_cast<size_t>(XmlUtf8Encode(u->convert(u->userData, *fromP), buf));
            form = buf;
        } else {
            ++form;
        }
        if (static_cast<size_t>(toLim - *toP) < n) break;
        std::memcpy(*toP, form, n);
        *toP += n;
        *fromP += advance;
    }
}

void unknown_toUtf16(const ENCODING* enc, const char** fromP, const char* fromLim,
                     unsigned short** toP, const unsigned short* toLim) {
    const unknown_encoding* u = asUnknown(enc);
    while (*fromP < fromLim && *toP < toLim) {
        unsigned char b = static_cast<unsigned char>(**fromP);
        unsigned short unit = u->utf16[b];
        size_t advance = 1;
        if (unit == 0) {
            advance = leadBytes(u, b);
            if (static_cast<size_t>(fromLim - *fromP) < advance) break;
            unit = static_cast<unsigned short>(u->convert(u->userData, *fromP));
        }
        *(*toP)++ = unit;
        *fromP += advance;
    }
}

bool isOtherOrNonXml(unsigned char t) { return t == BYTE_OTHER || t == BYTE_NONXML; }

void setNoCharacter(unknown_encoding* e, int b, unsigned char type) {
    e->normal.type[b] = type;
    e->utf16[b] = 0xFFFF;
    e->utf8[b][0] = 1;
    e->utf8[b][1] = 0;
}

// Fills the entry of byte b from its map value c; false rejects the map.
bool setByte(unknown_encoding* e, int b, int c) {
    const unsigned char* latin1 = latin1_encoding.type;
    if (c == -1) {
        setNoCharacter(e, b, BYTE_MALFORMED);
    } else if (c < 0) {
        if (c < -4) return false;
        e->normal.type[b] = static_cast<unsigned char>(BYTE_LEAD2 - 2 - c);
        e->utf8[b][0] = 0;
        e->utf16[b] = 0;
    } else if (c < 0x80) {
        if (!isOtherOrNonXml(latin1[c]) && c != b) return false;
        e->normal.type[b] = latin1[c];
        e->utf8[b][0] = 1;
        e->utf8[b][1] = static_cast<char>(c);
        e->utf16[b] = static_cast<unsigned short>(c == 0 ? 0xFFFF : c);
    } else if (checkCharRefNumber(c) < 0) {
        setNoCharacter(e, b, BYTE_NONXML);
    } else {
        if (c > 0xFFFF) return false;
        unsigned uc = static_cast<unsigned>(c);
        e->normal.type[b] = isNameStartCode(uc) ? BYTE_NAME_START
                            : isNameCode(uc)    ? BYTE_NAME
                                                : BYTE_OTHER;
        e->utf8[b][0] = static_cast<char>(XmlUtf8Encode(c, e->utf8[b] + 1));
        e->utf16[b] = static_cast<unsigned short>(c);
    }
    return true;
}

ENCODING* initUnknown(void* mem, const int* table, CONVERTER convert, void* userData) {
    unknown_encoding* e = static_cast<unknown_encoding*>(mem);
    std::memset(e, 0, sizeof(*e));
    std::memcpy(&e->normal, &latin1_encoding, sizeof(e->normal));
    e->normal.asciiPlain = false;  // a map may move any byte
    // The bytes that carry XML syntax keep their ASCII meaning.
    for (int b = 0; b < 0x80; ++b) {
        if (!isOtherOrNonXml(latin1_encoding.type[b]) && table[b] != b) return nullptr;
    }
    bool multiByte = false;
    for (int b = 0; b < 256; ++b) {
        if (!setByte(e, b, table[b])) return nullptr;
        multiByte = multiByte || isLeadType(e->normal.type[b]);
    }
    e->convert = convert;
    e->userData = userData;
    if (convert) {
        e->normal.isName2 = e->normal.isName3 = e->normal.isName4 = &unknown_isName;
        e->normal.isNmstrt2 = e->normal.isNmstrt3 = e->normal.isNmstrt4 = &unknown_isNmstrt;
        e->normal.isInvalid2 = e->normal.isInvalid3 = e->normal.isInvalid4 = &unknown_isInvalid;
    } else if (multiByte) {
        return nullptr;
    }
    e->normal.enc.utf8Convert = &unknown_toUtf8;
    e->normal.enc.utf16Convert = &unknown_toUtf16;
    return &e->normal.enc;
}

}  // namespace

size_t XmlSizeOfUnknownEncoding(void) { return sizeof(unknown_encoding); }

ENCODING* XmlInitUnknownEncoding(void* mem, const int* table, CONVERTER convert, void* userData) {
    return initUnknown(mem, table, convert, userData);
}

ENCODING* XmlInitUnknownEncodingNS(void* mem, const int* table, CONVERTER convert, void* userData) {
    ENCODING* enc = initUnknown(mem, table, convert, userData);
    if (enc)
        reinterpret_cast<normal_encoding*>(enc)->type[static_cast<unsigned char>(':')] = BYTE_COLON;
    return enc;
}
