#pragma once
// The scanners and name operations of the tokenizer, written once over a
// character-access policy (CharPolicies.h) and instantiated for one-byte
// text, UTF-16 low byte first and UTF-16 high byte first
// (XmlScannerInstances.cpp). The bodies are in XmlScanMarkup.h,
// XmlScanProlog.h and XmlScanText.h.
//
// Offsets advance by P::MINBPC per unit; a lead byte's character is
// leadLength(class) bytes. The state scanners first cut a final odd byte off
// a UTF-16 range.

#include <cstddef>

#include "common/xmlparse/CharPolicies.h"
#include "common/xmlparse/XmlTokInternal.h"
#include "common/xmlparse/XmlWordScan.h"

template <class P>
struct XmlScanner {
    static constexpr size_t M = P::MINBPC;
    // A skip's low bound that takes in the blank, both quotes and "&".
    static constexpr unsigned char c_BelowQuotes = '(';

    static int prologTok(const ENCODING* enc, const char* ptr, const char* end,
                         const char** nextTokPtr);
    static int contentTok(const ENCODING* enc, const char* ptr, const char* end,
                          const char** nextTokPtr);
    static int contentTokAtts(const ENCODING* enc, const char* ptr, const char* end,
                              const char** nextTokPtr, ATTRIBUTE_SINK* sink);
    static int cdataSectionTok(const ENCODING* enc, const char* ptr, const char* end,
                               const char** nextTokPtr);
    static int attributeValueTok(const ENCODING* enc, const char* ptr, const char* end,
                                 const char** nextTokPtr);
    static int entityValueTok(const ENCODING* enc, const char* ptr, const char* end,
                              const char** nextTokPtr);

    static int sameName(const ENCODING* enc, const char* ptr1, const char* ptr2);
    static int nameMatchesAscii(const ENCODING* enc, const char* ptr, const char* s);
    static int nameLength(const ENCODING* enc, const char* ptr);
    static const char* skipS(const ENCODING* enc, const char* ptr);
    static size_t getAtts(const ENCODING* enc, const char* ptr, const char* end, size_t attsMax,
                          ATTRIBUTE* atts);
    static int charRefNumber(const ENCODING* enc, const char* ptr);
    static int predefinedEntityName(const ENCODING* enc, const char* ptr, const char* end);
    static void updatePosition(const ENCODING* enc, const char* ptr, const char* end,
                               POSITION* pos);
    static int isPublicId(const ENCODING* enc, const char* ptr, const char* end,
                          const char** badPtr);

    // Internal results, outside the token kinds.
    static constexpr int CHAR_OK = 100;   // the character was accepted
    enum { NC_NONE, NC_START, NC_NAME };  // classes answered by nameChar

    static int type(const ENCODING* enc, const char* p) { return P::byteType(enc, p); }
    static bool is(const char* p, char c) { return P::charMatches(p, c); }
    static size_t left(const char* ptr, const char* end) { return static_cast<size_t>(end - ptr); }
    static bool isWhite(int t) { return t == BYTE_SPACE || t == BYTE_CR || t == BYTE_LF; }
    // From ptr, past the ASCII bytes from Low up other than stops in a record
    // that allows skipping them a word at a time; else ptr.
    template <unsigned char Low, unsigned char... Stops>
    static const char* skipPlain(const ENCODING* enc, const char* ptr, const char* end) {
        if constexpr (M == 1) {
            if (asNormal(enc)->asciiPlain) return xmlword::skipPlain<Low, Stops...>(ptr, end);
        }
        return ptr;
    }
    // The end of a name inside an accepted tag, where ">", "/", "=" or white
    // space follows every name.
    static const char* tagName(const ENCODING* enc, const char* ptr, const char* end) {
        ptr = skipPlain<' ' + 1, '>', '/', '='>(enc, ptr, end);
        return ptr + nameLength(enc, ptr);
    }
    // Whether the white space at ptr in a value from value is one blank
    // between two other characters (the closing quote has class open).
    static bool loneBlank(const ENCODING* enc, const char* ptr, const char* end, const char* value,
                          int open) {
        if (ptr == value || !is(ptr, ' ') || left(ptr, end) <= M) return false;
        return !is(ptr + M, ' ') && type(enc, ptr + M) != open;
    }
    // Classes that end a run of one-unit, one-column characters.
    static bool breaksRun(int t) { return isLeadType(t) || t == BYTE_CR || t == BYTE_LF; }
    // Classes that may belong to a name (for the operations on accepted names).
    static bool isNameType(int t) {
        switch (t) {
            case BYTE_LEAD2:
            case BYTE_LEAD3:
            case BYTE_LEAD4:
            case BYTE_NONASCII:
            case BYTE_NAME_START:
            case BYTE_HEX:
            case BYTE_DIGIT:
            case BYTE_NAME:
            case BYTE_MINUS:
            case BYTE_COLON:
                return true;
            default:
                return false;
        }
    }

    // Shortens [ptr, end) to whole units; false when nothing is left.
    static bool wholeUnits(const char* ptr, const char*& end) {
        size_t n = left(ptr, end);
        if (M > 1 && (n % M) != 0) end = ptr + (n - n % M);
        return end != ptr;
    }

    // The name class of the character at ptr (class t): NC_START, NC_NAME or
    // NC_NONE with its length in len, or XML_TOKEN_PARTIAL_CHAR. BYTE_COLON
    // is NC_NONE; callers that take colons handle them first.
    static int nameChar(const ENCODING* enc, const char* ptr, const char* end, int t, size_t& len) {
        len = M;
        switch (t) {
            case BYTE_NAME_START:
            case BYTE_HEX:
                return NC_START;
            case BYTE_DIGIT:
            case BYTE_NAME:
            case BYTE_MINUS:
                return NC_NAME;
            case BYTE_NONASCII:
                return P::isNmstrtUnit(ptr) ? NC_START : P::isNameUnit(ptr) ? NC_NAME : NC_NONE;
            case BYTE_LEAD2:
            case BYTE_LEAD3:
            case BYTE_LEAD4:
                len = leadLength(t);
                if (left(ptr, end) < len) return XML_TOKEN_PARTIAL_CHAR;
                if (P::isNmstrt(enc, ptr, len)) return NC_START;
                return P::isName(enc, ptr, len) ? NC_NAME : NC_NONE;
            default:
                return NC_NONE;
        }
    }

    // The invalid-character rules for the character at ptr (class t): on
    // CHAR_OK ptr is advanced past it; else the token kind, with
    // *nextTokPtr set for XML_TOKEN_INVALID.
    static int xmlChar(const ENCODING* enc, const char*& ptr, const char* end, int t,
                       const char** nextTokPtr) {
        switch (t) {
            case BYTE_LEAD2:
            case BYTE_LEAD3:
            case BYTE_LEAD4: {
                size_t n = leadLength(t);
                if (left(ptr, end) < n) return XML_TOKEN_PARTIAL_CHAR;
                if (P::isInvalid(enc, ptr, n)) {
                    *nextTokPtr = ptr;
                    return XML_TOKEN_INVALID;
                }
                ptr += n;
                return CHAR_OK;
            }
            case BYTE_NONXML:
            case BYTE_MALFORMED:
            case BYTE_TRAIL:
                *nextTokPtr = ptr;
                return XML_TOKEN_INVALID;
            default:
                ptr += M;
                return CHAR_OK;
        }
    }

    // True when the character at ptr (class t) is acceptable inside a data
    // run: a single unit of a data class, or a complete valid multi-byte
    // character; advances ptr then.
    static bool dataRunChar(const ENCODING* enc, const char*& ptr, const char* end, int t) {
        if (isLeadType(t)) {
            size_t n = leadLength(t);
            if (left(ptr, end) < n || P::isInvalid(enc, ptr, n)) return false;
            ptr += n;
            return true;
        }
        ptr += M;
        return true;
    }

    // ptr: at a CR. A line break over CR or CR LF; atEnd when the CR is last.
    static int scanCr(const ENCODING* enc, const char* ptr, const char* end,
                      const char** nextTokPtr, int atEnd) {
        ptr += M;
        if (ptr == end) return atEnd;
        if (type(enc, ptr) == BYTE_LF) ptr += M;
        return tokenEnd(XML_TOKEN_DATA_NEWLINE, ptr, nextTokPtr);
    }

    static int invalidAt(const char* p, const char** nextTokPtr) {
        *nextTokPtr = p;
        return XML_TOKEN_INVALID;
    }
    static int tokenEnd(int tok, const char* p, const char** nextTokPtr) {
        *nextTokPtr = p;
        return tok;
    }

    // XmlScanMarkup.h
    static int scanDataRun(const ENCODING*, const char*, const char*, const char**, bool cdata);
    static int scanContent(const ENCODING*, const char*, const char*, const char**,
                           ATTRIBUTE_SINK*);
    static int scanLt(const ENCODING*, const char*, const char*, const char**, ATTRIBUTE_SINK*);
    static int scanComment(const ENCODING*, const char*, const char*, const char**);
    static int scanCdataOpen(const ENCODING*, const char*, const char*, const char**);
    static int scanPi(const ENCODING*, const char*, const char*, const char**);
    static int scanPiBody(const ENCODING*, const char*, const char*, const char**, int tok);
    static int piTargetKind(const char* start, const char* end);
    static int scanEndTag(const ENCODING*, const char*, const char*, const char**);
    static int scanQName(const ENCODING*, const char*&, const char*, const char**);
    static int scanStartTag(const ENCODING*, const char*, const char*, const char**,
                            ATTRIBUTE_SINK*);
    static int scanTagEnd(const ENCODING*, const char*, const char*, const char**, bool atts);
    static int scanAtts(const ENCODING*, const char*, const char*, const char**, ATTRIBUTE_SINK*);
    static int scanAttValue(const ENCODING*, const char*&, const char*, const char**, int open,
                            char* normalized);
    static int scanRef(const ENCODING*, const char*, const char*, const char**);
    static int scanCharRef(const ENCODING*, const char*, const char*, const char**);
    static int scanRefName(const ENCODING*, const char*, const char*, const char**, int tok);
    // XmlScanProlog.h
    static int scanDecl(const ENCODING*, const char*, const char*, const char**);
    static int scanPercent(const ENCODING*, const char*, const char*, const char**);
    static int scanPoundName(const ENCODING*, const char*, const char*, const char**);
    static int scanLit(const ENCODING*, const char*, const char*, const char**, int open);
    static int scanPrologS(const ENCODING*, const char*, const char*, const char**);
    static int scanRpar(const ENCODING*, const char*, const char*, const char**);
    static int scanRsqb(const ENCODING*, const char*, const char*, const char**);
    static int scanPrologLt(const ENCODING*, const char*, const char*, const char**);
    static int scanNameToken(const ENCODING*, const char*, const char*, const char**, int tok);
    static int prologFirst(const ENCODING*, const char*, const char*, const char**, int t);
    // XmlScanText.h
    static int scanValue(const ENCODING*, const char*, const char*, const char**, bool entity);
};

extern template struct XmlScanner<NormalPolicy>;
extern template struct XmlScanner<Little2Policy>;
extern template struct XmlScanner<Big2Policy>;
