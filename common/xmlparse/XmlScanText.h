#pragma once
// Literal scanners and the operations on accepted text: names, attributes,
// character references, positions and public identifiers.
// Included only by XmlScannerInstances.cpp.

#include "common/xmlparse/XmlScanner.h"

template <class P>
int XmlScanner<P>::attributeValueTok(const ENCODING* enc, const char* ptr, const char* end,
                                     const char** nextTokPtr) {
    return scanValue(enc, ptr, end, nextTokPtr, false);
}

template <class P>
int XmlScanner<P>::entityValueTok(const ENCODING* enc, const char* ptr, const char* end,
                                  const char** nextTokPtr) {
    return scanValue(enc, ptr, end, nextTokPtr, true);
}

// The literal scanners run on text another scanner has accepted: multi-byte
// characters are stepped over by their length without checks. entity
// selects the entity-value rules ("%" is a reference, white space and "<"
// are data).
template <class P>
int XmlScanner<P>::scanValue(const ENCODING* enc, const char* ptr, const char* end,
                             const char** nextTokPtr, bool entity) {
    if (ptr >= end) return XML_TOKEN_NONE;
    if (!wholeUnits(ptr, end)) return XML_TOKEN_PARTIAL;
    const char* start = ptr;
    while (ptr != end) {
        int t = type(enc, ptr);
        if (isLeadType(t)) {
            size_t n = leadLength(t);
            if (left(ptr, end) < n) {
                if (ptr == start) return XML_TOKEN_PARTIAL_CHAR;
                break;
            }
            ptr += n;
            continue;
        }
        bool stops = t == BYTE_AMP || t == BYTE_LF || t == BYTE_CR ||
                     (entity ? t == BYTE_PERCENT : (t == BYTE_SPACE || t == BYTE_LT));
        if (!stops) {
            ptr += M;
            continue;
        }
        if (t == BYTE_LT) return invalidAt(ptr, nextTokPtr);
        if (ptr != start) break;
        switch (t) {
            case BYTE_AMP:
                return scanRef(enc, ptr + M, end, nextTokPtr);
            case BYTE_PERCENT:
                return scanPercent(enc, ptr + M, end, nextTokPtr);
            case BYTE_LF:
                return tokenEnd(XML_TOKEN_DATA_NEWLINE, ptr + M, nextTokPtr);
            case BYTE_CR:
                return scanCr(enc, ptr, end, nextTokPtr, XML_TOKEN_TRAILING_CR);
            default:  // SPACE
                return tokenEnd(XML_TOKEN_ATTRIBUTE_VALUE_S, ptr + M, nextTokPtr);
        }
    }
    return tokenEnd(XML_TOKEN_DATA_CHARS, ptr, nextTokPtr);
}

template <class P>
int XmlScanner<P>::sameName(const ENCODING* enc, const char* ptr1, const char* ptr2) {
    for (;;) {
        int t = type(enc, ptr1);
        if (!isNameType(t)) break;
        size_t n = isLeadType(t) ? leadLength(t) : M;
        for (size_t i = 0; i < n; ++i) {
            if (*ptr1++ != *ptr2++) return 0;
        }
    }
    // The first name ends here; equal when the second ends too.
    bool sameUnit = true;
    for (size_t i = 0; i < M; ++i) sameUnit = sameUnit && ptr1[i] == ptr2[i];
    if (sameUnit) return 1;
    return isNameType(type(enc, ptr2)) ? 0 : 1;
}

template <class P>
int XmlScanner<P>::nameMatchesAscii(const ENCODING* enc, const char* ptr, const char* s) {
    for (; *s; ++s, ptr += M) {
        if (!is(ptr, *s)) return 0;
    }
    return isNameType(type(enc, ptr)) ? 0 : 1;
}

template <class P>
int XmlScanner<P>::nameLength(const ENCODING* enc, const char* ptr) {
    const char* start = ptr;
    for (;;) {
        int t = type(enc, ptr);
        if (!isNameType(t)) return static_cast<int>(ptr - start);
        ptr += isLeadType(t) ? leadLength(t) : M;
    }
}

template <class P>
const char* XmlScanner<P>::skipS(const ENCODING* enc, const char* ptr) {
    while (isWhite(type(enc, ptr))) ptr += M;
    return ptr;
}

// The tag was accepted: its name, then per attribute a name, "=" and a
// quoted value, with white space where the grammar allows it. Each part is
// stepped over by its own loop; inside a value only the classes that end it
// or unmark it as normalised stop the walk.
template <class P>
size_t XmlScanner<P>::getAtts(const ENCODING* enc, const char* ptr, const char* end,
                              size_t attsMax, ATTRIBUTE* atts) {
    constexpr uint64_t c_stops = (uint64_t{1} << BYTE_QUOT) | (uint64_t{1} << BYTE_APOS) |
                                 (uint64_t{1} << BYTE_AMP) | (uint64_t{1} << BYTE_SPACE) |
                                 (uint64_t{1} << BYTE_CR) | (uint64_t{1} << BYTE_LF) |
                                 (uint64_t{1} << BYTE_LEAD2) | (uint64_t{1} << BYTE_LEAD3) |
                                 (uint64_t{1} << BYTE_LEAD4);
    static_assert(BYTE_VERBAR < 64, "byte classes fit the mask");
    size_t nAtts = 0;
    ptr += M;
    ptr = tagName(enc, ptr, end);
    for (;;) {
        ptr = skipS(enc, ptr);
        int t = type(enc, ptr);
        if (t == BYTE_GT || t == BYTE_SOLIDUS) return nAtts;
        ATTRIBUTE* att = nAtts < attsMax ? &atts[nAtts] : nullptr;
        if (att != nullptr) {
            att->name = ptr;
            att->normalized = 1;
        }
        ptr = tagName(enc, ptr, end);
        if (att != nullptr) att->nameEnd = ptr;
        ptr = skipS(enc, skipS(enc, ptr) + M);  // "=" between optional white space
        const int open = type(enc, ptr);
        ptr += M;
        const char* value = ptr;
        for (;; ptr += M) {
            ptr = skipPlain<c_BelowQuotes>(enc, ptr, end);
            t = type(enc, ptr);
            if (((c_stops >> t) & 1) == 0) continue;
            if (t == open) break;
            if (isLeadType(t)) {
                ptr += leadLength(t) - M;
                continue;
            }
            if (att == nullptr || t == BYTE_QUOT || t == BYTE_APOS) continue;
            // A reference, a line break or white space other than one blank
            // between other characters.
            if (t != BYTE_SPACE || !loneBlank(enc, ptr, end, value, open)) att->normalized = 0;
        }
        if (att != nullptr) {
            att->valuePtr = value;
            att->valueEnd = ptr;
        }
        ptr += M;
        ++nAtts;
    }
}

template <class P>
int XmlScanner<P>::charRefNumber(const ENCODING*, const char* ptr) {
    int result = 0;
    ptr += 2 * M;  // "&#"
    bool hex = is(ptr, 'x');
    if (hex) ptr += M;
    for (; !is(ptr, ';'); ptr += M) {
        int c = P::toAscii(ptr);
        int digit;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (hex && c >= 'A' && c <= 'F') {
            digit = c - 'A' + 10;
        } else if (hex && c >= 'a' && c <= 'f') {
            digit = c - 'a' + 10;
        } else {
            return -1;
        }
        result = result * (hex ? 16 : 10) + digit;
        if (result >= 0x110000) return -1;
    }
    return checkCharRefNumber(result);
}

template <class P>
int XmlScanner<P>::predefinedEntityName(const ENCODING*, const char* ptr, const char* end) {
    struct Entity {
        const char* name;
        int ch;
    };
    static const Entity c_Entities[] = {
        {"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"quot", '"'}, {"apos", '\''}};
    size_t count = left(ptr, end) / M;
    for (const Entity& e : c_Entities) {
        size_t i = 0;
        while (e.name[i] && i < count && is(ptr + i * M, e.name[i])) ++i;
        if (!e.name[i] && i == count) return e.ch;
    }
    return 0;
}

// Line and column are counted in locals and stored once: counting through
// pos would chain every unit's count through memory. Runs of one-unit
// characters other than line breaks are stepped over by the unit, so the
// class lookups of successive units don't wait on each other, and printable
// ASCII by the word where the record allows.
template <class P>
void XmlScanner<P>::updatePosition(const ENCODING* enc, const char* ptr, const char* end,
                                   POSITION* pos) {
    uint64_t line = pos->lineNumber;
    uint64_t column = pos->columnNumber;
    while (left(ptr, end) >= M) {
        const char* run = ptr;
        int t = 0;
        for (;;) {
            ptr = skipPlain<' '>(enc, ptr, end);
            if (left(ptr, end) < M || breaksRun(t = type(enc, ptr))) break;
            ptr += M;
        }
        column += left(run, ptr) / M;
        if (left(ptr, end) < M) break;
        ptr += M;
        if (t == BYTE_LF || t == BYTE_CR) {
            ++line;
            column = 0;
            if (t == BYTE_CR && left(ptr, end) >= M && type(enc, ptr) == BYTE_LF) ptr += M;
            continue;
        }
        // A lead unit: its character counts even when it is cut off at end.
        ++column;
        if (left(ptr, end) < leadLength(t) - M) break;
        ptr += leadLength(t) - M;
    }
    pos->lineNumber = line;
    pos->columnNumber = column;
}

template <class P>
int XmlScanner<P>::isPublicId(const ENCODING* enc, const char* ptr, const char* end,
                              const char** badPtr) {
    ptr += M;
    end -= M;
    for (; ptr < end; ptr += M) {
        switch (type(enc, ptr)) {
            case BYTE_DIGIT:
            case BYTE_HEX:
            case BYTE_MINUS:
            case BYTE_APOS:
            case BYTE_LPAR:
            case BYTE_RPAR:
            case BYTE_PLUS:
            case BYTE_COMMA:
            case BYTE_SOLIDUS:
            case BYTE_EQUALS:
            case BYTE_QUEST:
            case BYTE_SEMI:
            case BYTE_EXCL:
            case BYTE_ASTERISK:
            case BYTE_PERCENT:
            case BYTE_NUMBER_SIGN:
            case BYTE_COLON:
            case BYTE_CR:
            case BYTE_LF:
                break;
            case BYTE_SPACE:
                if (!is(ptr, ' ')) {
                    *badPtr = ptr;
                    return 0;
                }
                break;
            case BYTE_NAME:
            case BYTE_NAME_START:
                if (P::toAscii(ptr) < 0) {
                    *badPtr = ptr;
                    return 0;
                }
                break;
            case BYTE_OTHER:
                if (!is(ptr, '@') && !is(ptr, '$')) {
                    *badPtr = ptr;
                    return 0;
                }
                break;
            default:
                *badPtr = ptr;
                return 0;
        }
    }
    return 1;
}
