// The XML declaration and the text declaration: pseudo-attributes version,
// encoding and standalone, and the record a declared encoding names.

#include "common/xmlparse/XmlEncoding.h"
#include "common/xmlparse/XmlTokInternal.h"

namespace {

typedef const ENCODING* (*FIND_ENCODING)(const ENCODING* enc, const char* ptr, const char* end);

// The character at ptr when its UTF-8 form is one byte, else -1 (also at end).
int toAscii(const ENCODING* enc, const char* ptr, const char* end) {
    if (ptr >= end) return -1;
    char buf[1] = {};
    char* p = buf;
    enc->utf8Convert(enc, &ptr, end, &p, p + 1);
    return p == buf ? -1 : static_cast<unsigned char>(buf[0]);
}

bool isSpace(int c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool isAsciiLetter(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isValueChar(int c) {
    return isAsciiLetter(c) || (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '_';
}

struct PseudoAttribute {
    const char* name;  // null when there is none
    const char* value;
};

// Reads the next pseudo-attribute of [ptr, end). On success *next is after
// the closing quote, or the position reached when there is none; on failure
// *next is the offending position.
bool parsePseudoAttribute(const ENCODING* enc, const char* ptr, const char* end,
                          PseudoAttribute& att, const char** next) {
    const size_t m = static_cast<size_t>(enc->minBytesPerChar);
    att.name = nullptr;
    *next = ptr;
    if (ptr == end) return true;
    if (!isSpace(toAscii(enc, ptr, end))) {
        *next = ptr;
        return false;
    }
    do {
        ptr += m;
    } while (isSpace(toAscii(enc, ptr, end)));
    *next = ptr;
    if (ptr == end) return true;
    const char* name = ptr;
    int c;
    for (;; ptr += m) {
        c = toAscii(enc, ptr, end);
        if (c == -1) {
            *next = ptr;
            return false;
        }
        if (c == '=' || isSpace(c)) break;
    }
    if (ptr == name) {
        *next = ptr;
        return false;
    }
    while (isSpace(c)) {
        ptr += m;
        c = toAscii(enc, ptr, end);
    }
    if (c != '=') {
        *next = ptr;
        return false;
    }
    do {
        ptr += m;
        c = toAscii(enc, ptr, end);
    } while (isSpace(c));
    if (c != '"' && c != '\'') {
        *next = ptr;
        return false;
    }
    int open = c;
    const char* value = ptr + m;
    for (ptr = value;; ptr += m) {
        c = toAscii(enc, ptr, end);
        if (c == open) break;
        if (!isValueChar(c)) {
            *next = ptr;
            return false;
        }
    }
    att.name = name;
    att.value = value;
    *next = ptr + m;
    return true;
}

const ENCODING* findEncodingIn(const ENCODING* const* table, const ENCODING* enc, const char* ptr,
                               const char* end) {
    char buf[128] = {};
    char* p = buf;
    enc->utf8Convert(enc, &ptr, end, &p, buf + sizeof(buf) - 1);
    if (ptr != end) return nullptr;
    *p = '\0';
    if (streqci(buf, "UTF-16") && enc->minBytesPerChar == 2) return enc;
    int i = getEncodingIndex(buf);
    return i == UNKNOWN_ENC ? nullptr : table[i];
}

const ENCODING* findEncoding(const ENCODING* enc, const char* ptr, const char* end) {
    return findEncodingIn(encodings, enc, ptr, end);
}

const ENCODING* findEncodingNS(const ENCODING* enc, const char* ptr, const char* end) {
    return findEncodingIn(encodingsNS, enc, ptr, end);
}

int failAt(const char* p, const char** badPtr) {
    *badPtr = p;
    return 0;
}

int doParseXmlDecl(FIND_ENCODING find, int isGeneralTextEntity, const ENCODING* enc,
                   const char* ptr, const char* end, const char** badPtr, const char** versionPtr,
                   const char** encodingName, const ENCODING** encoding, int* standalone) {
    const size_t m = static_cast<size_t>(enc->minBytesPerChar);
    ptr += 5 * m;  // "<?xml"
    end -= 2 * m;  // "?>"
    PseudoAttribute att;
    if (!parsePseudoAttribute(enc, ptr, end, att, &ptr) || !att.name) return failAt(ptr, badPtr);
    if (enc->nameMatchesAscii(enc, att.name, "version")) {
        if (versionPtr) *versionPtr = att.value;
        if (!parsePseudoAttribute(enc, ptr, end, att, &ptr)) return failAt(ptr, badPtr);
        if (!att.name) return isGeneralTextEntity ? failAt(ptr, badPtr) : 1;
    } else if (!isGeneralTextEntity) {
        return failAt(att.name, badPtr);
    }
    if (enc->nameMatchesAscii(enc, att.name, "encoding")) {
        if (!isAsciiLetter(toAscii(enc, att.value, end))) return failAt(att.value, badPtr);
        if (encodingName) *encodingName = att.value;
        if (encoding) *encoding = find(enc, att.value, ptr - m);
        if (!parsePseudoAttribute(enc, ptr, end, att, &ptr)) return failAt(ptr, badPtr);
        if (!att.name) return 1;
    }
    if (isGeneralTextEntity || !enc->nameMatchesAscii(enc, att.name, "standalone"))
        return failAt(att.name, badPtr);
    if (enc->nameMatchesAscii(enc, att.value, "yes")) {
        if (standalone) *standalone = 1;
    } else if (enc->nameMatchesAscii(enc, att.value, "no")) {
        if (standalone) *standalone = 0;
    } else {
        return failAt(att.value, badPtr);
    }
    while (isSpace(toAscii(enc, ptr, end))) ptr += m;
    if (ptr != end) return failAt(ptr, badPtr);
    return 1;
}

}  // namespace

int XmlParseXmlDecl(int isGeneralTextEntity, const ENCODING* enc, const char* ptr, const char* end,
                    const char** badPtr, const char** versionPtr, const char** encodingName,
                    const ENCODING** encoding, int* standalone) {
    return doParseXmlDecl(&findEncoding, isGeneralTextEntity, enc, ptr, end, badPtr, versionPtr,
                          encodingName, encoding, standalone);
}

int XmlParseXmlDeclNS(int isGeneralTextEntity, const ENCODING* enc, const char* ptr,
                      const char* end, const char** badPtr, const char** versionPtr,
                      const char** encodingName, const ENCODING** encoding, int* standalone) {
    return doParseXmlDecl(&findEncodingNS, isGeneralTextEntity, enc, ptr, end, badPtr, versionPtr,
                          encodingName, encoding, standalone);
}
