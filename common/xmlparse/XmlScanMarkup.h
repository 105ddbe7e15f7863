#pragma once
// Content and CDATA-section scanners with the markup they meet: tags,
// references, comments, processing instructions and the CDATA opener.
// Included only by XmlScannerInstances.cpp.

#include "common/xmlparse/XmlScanner.h"

template <class P>
int XmlScanner<P>::contentTok(const ENCODING* enc, const char* ptr, const char* end,
                              const char** nextTokPtr) {
    return scanContent(enc, ptr, end, nextTokPtr, nullptr);
}

template <class P>
int XmlScanner<P>::contentTokAtts(const ENCODING* enc, const char* ptr, const char* end,
                                  const char** nextTokPtr, ATTRIBUTE_SINK* sink) {
    return scanContent(enc, ptr, end, nextTokPtr, sink);
}

// sink: null, or where the attributes of a start tag go.
template <class P>
int XmlScanner<P>::scanContent(const ENCODING* enc, const char* ptr, const char* end,
                               const char** nextTokPtr, ATTRIBUTE_SINK* sink) {
    if (ptr >= end) return XML_TOKEN_NONE;
    if (!wholeUnits(ptr, end)) return XML_TOKEN_PARTIAL;
    int t = type(enc, ptr);
    switch (t) {
        case BYTE_LT:
            return scanLt(enc, ptr + M, end, nextTokPtr, sink);
        case BYTE_AMP:
            return scanRef(enc, ptr + M, end, nextTokPtr);
        case BYTE_CR:
            return scanCr(enc, ptr, end, nextTokPtr, XML_TOKEN_TRAILING_CR);
        case BYTE_LF:
            return tokenEnd(XML_TOKEN_DATA_NEWLINE, ptr + M, nextTokPtr);
        case BYTE_RSQB:
            ptr += M;
            if (ptr == end) return XML_TOKEN_TRAILING_RSQB;
            if (!is(ptr, ']')) break;
            ptr += M;
            if (ptr == end) return XML_TOKEN_TRAILING_RSQB;
            if (is(ptr, '>')) return invalidAt(ptr, nextTokPtr);
            ptr -= M;  // the second "]" begins the run
            break;
        default: {
            int r = xmlChar(enc, ptr, end, t, nextTokPtr);
            if (r != CHAR_OK) return r;
            break;
        }
    }
    return scanDataRun(enc, ptr, end, nextTokPtr, false);
}

template <class P>
int XmlScanner<P>::cdataSectionTok(const ENCODING* enc, const char* ptr, const char* end,
                                   const char** nextTokPtr) {
    if (ptr >= end) return XML_TOKEN_NONE;
    if (!wholeUnits(ptr, end)) return XML_TOKEN_PARTIAL;
    int t = type(enc, ptr);
    switch (t) {
        case BYTE_RSQB:
            ptr += M;
            if (ptr == end) return XML_TOKEN_PARTIAL;
            if (!is(ptr, ']')) break;
            ptr += M;
            if (ptr == end) return XML_TOKEN_PARTIAL;
            if (is(ptr, '>')) return tokenEnd(XML_TOKEN_CDATA_SECT_CLOSE, ptr + M, nextTokPtr);
            ptr -= M;  // data of one "]"; the second begins the next token
            break;
        case BYTE_CR:
            return scanCr(enc, ptr, end, nextTokPtr, XML_TOKEN_PARTIAL);
        case BYTE_LF:
            return tokenEnd(XML_TOKEN_DATA_NEWLINE, ptr + M, nextTokPtr);
        default: {
            int r = xmlChar(enc, ptr, end, t, nextTokPtr);
            if (r != CHAR_OK) return r;
            break;
        }
    }
    return scanDataRun(enc, ptr, end, nextTokPtr, true);
}

// The rest of a data run from ptr, in content or in a CDATA section.
template <class P>
int XmlScanner<P>::scanDataRun(const ENCODING* enc, const char* ptr, const char* end,
                               const char** nextTokPtr, bool cdata) {
    while (ptr != end) {
        int t = type(enc, ptr);
        switch (t) {
            case BYTE_RSQB:
                if (cdata) return tokenEnd(XML_TOKEN_DATA_CHARS, ptr, nextTokPtr);
                // "]" last, or "]]" last, ends the run before it; "]]>" is invalid.
                if (left(ptr, end) > M && is(ptr + M, ']')) {
                    if (left(ptr, end) == 2 * M)
                        return tokenEnd(XML_TOKEN_DATA_CHARS, ptr, nextTokPtr);
                    if (is(ptr + 2 * M, '>')) return invalidAt(ptr + 2 * M, nextTokPtr);
                } else if (left(ptr, end) == M) {
                    return tokenEnd(XML_TOKEN_DATA_CHARS, ptr, nextTokPtr);
                }
                ptr += M;
                break;
            case BYTE_LT:
            case BYTE_AMP:
                if (!cdata) return tokenEnd(XML_TOKEN_DATA_CHARS, ptr, nextTokPtr);
                ptr += M;
                break;
            case BYTE_CR:
            case BYTE_LF:
            case BYTE_NONXML:
            case BYTE_MALFORMED:
            case BYTE_TRAIL:
                return tokenEnd(XML_TOKEN_DATA_CHARS, ptr, nextTokPtr);
            default:
                if (!dataRunChar(enc, ptr, end, t))
                    return tokenEnd(XML_TOKEN_DATA_CHARS, ptr, nextTokPtr);
                break;
        }
    }
    return tokenEnd(XML_TOKEN_DATA_CHARS, ptr, nextTokPtr);
}

// ptr: after "<" in content.
template <class P>
int XmlScanner<P>::scanLt(const ENCODING* enc, const char* ptr, const char* end,
                          const char** nextTokPtr, ATTRIBUTE_SINK* sink) {
    if (ptr == end) return XML_TOKEN_PARTIAL;
    int t = type(enc, ptr);
    switch (t) {
        case BYTE_EXCL:
            ptr += M;
            if (ptr == end) return XML_TOKEN_PARTIAL;
            switch (type(enc, ptr)) {
                case BYTE_MINUS:
                    return scanComment(enc, ptr + M, end, nextTokPtr);
                case BYTE_LSQB:
                    return scanCdataOpen(enc, ptr + M, end, nextTokPtr);
                default:
                    return invalidAt(ptr, nextTokPtr);
            }
        case BYTE_QUEST:
            return scanPi(enc, ptr + M, end, nextTokPtr);
        case BYTE_SOLIDUS:
            return scanEndTag(enc, ptr + M, end, nextTokPtr);
        default: {
            size_t len;
            int nc = nameChar(enc, ptr, end, t, len);
            if (nc == XML_TOKEN_PARTIAL_CHAR) return nc;
            if (nc != NC_START) return invalidAt(ptr, nextTokPtr);
            return scanStartTag(enc, ptr + len, end, nextTokPtr, sink);
        }
    }
}

// ptr: after "<!-".
template <class P>
int XmlScanner<P>::scanComment(const ENCODING* enc, const char* ptr, const char* end,
                               const char** nextTokPtr) {
    if (ptr == end) return XML_TOKEN_PARTIAL;
    if (!is(ptr, '-')) return invalidAt(ptr, nextTokPtr);
    ptr += M;
    while (ptr != end) {
        int t = type(enc, ptr);
        if (t != BYTE_MINUS) {
            int r = xmlChar(enc, ptr, end, t, nextTokPtr);
            if (r != CHAR_OK) return r;
            continue;
        }
        ptr += M;
        if (ptr == end) return XML_TOKEN_PARTIAL;
        if (is(ptr, '-')) {
            ptr += M;
            if (ptr == end) return XML_TOKEN_PARTIAL;
            if (!is(ptr, '>')) return invalidAt(ptr, nextTokPtr);
            return tokenEnd(XML_TOKEN_COMMENT, ptr + M, nextTokPtr);
        }
    }
    return XML_TOKEN_PARTIAL;
}

// ptr: after "<![".
template <class P>
int XmlScanner<P>::scanCdataOpen(const ENCODING*, const char* ptr, const char* end,
                                 const char** nextTokPtr) {
    static const char c_Keyword[] = "CDATA[";
    if (left(ptr, end) < 6 * M) return XML_TOKEN_PARTIAL;
    for (int i = 0; i < 6; ++i, ptr += M) {
        if (!is(ptr, c_Keyword[i])) return invalidAt(ptr, nextTokPtr);
    }
    return tokenEnd(XML_TOKEN_CDATA_SECT_OPEN, ptr, nextTokPtr);
}

// XML_TOKEN_XML_DECL for the target "xml", XML_TOKEN_INVALID for any other
// case of those three letters, else XML_TOKEN_PI.
template <class P>
int XmlScanner<P>::piTargetKind(const char* start, const char* end) {
    static const char c_Lower[] = "xml";
    static const char c_Upper[] = "XML";
    if (left(start, end) != 3 * M) return XML_TOKEN_PI;
    bool upper = false;
    for (int i = 0; i < 3; ++i, start += M) {
        if (is(start, c_Upper[i])) {
            upper = true;
        } else if (!is(start, c_Lower[i])) {
            return XML_TOKEN_PI;
        }
    }
    return upper ? XML_TOKEN_INVALID : XML_TOKEN_XML_DECL;
}

// ptr: after "<?".
template <class P>
int XmlScanner<P>::scanPi(const ENCODING* enc, const char* ptr, const char* end,
                          const char** nextTokPtr) {
    if (ptr == end) return XML_TOKEN_PARTIAL;
    const char* target = ptr;
    size_t len;
    int nc = nameChar(enc, ptr, end, type(enc, ptr), len);
    if (nc == XML_TOKEN_PARTIAL_CHAR) return nc;
    if (nc != NC_START) return invalidAt(ptr, nextTokPtr);
    ptr += len;
    while (ptr != end) {
        int t = type(enc, ptr);
        nc = nameChar(enc, ptr, end, t, len);
        if (nc == XML_TOKEN_PARTIAL_CHAR) return nc;
        if (nc != NC_NONE) {
            ptr += len;
            continue;
        }
        if (!isWhite(t) && t != BYTE_QUEST) return invalidAt(ptr, nextTokPtr);
        int tok = piTargetKind(target, ptr);
        if (tok == XML_TOKEN_INVALID) return invalidAt(ptr, nextTokPtr);
        if (t != BYTE_QUEST) return scanPiBody(enc, ptr + M, end, nextTokPtr, tok);
        ptr += M;
        if (ptr == end) return XML_TOKEN_PARTIAL;
        if (!is(ptr, '>')) return invalidAt(ptr, nextTokPtr);
        return tokenEnd(tok, ptr + M, nextTokPtr);
    }
    return XML_TOKEN_PARTIAL;
}

// ptr: after the white space that follows the target; up to the first "?>".
template <class P>
int XmlScanner<P>::scanPiBody(const ENCODING* enc, const char* ptr, const char* end,
                              const char** nextTokPtr, int tok) {
    while (ptr != end) {
        int t = type(enc, ptr);
        if (t != BYTE_QUEST) {
            int r = xmlChar(enc, ptr, end, t, nextTokPtr);
            if (r != CHAR_OK) return r;
            continue;
        }
        ptr += M;
        if (ptr == end) return XML_TOKEN_PARTIAL;
        if (is(ptr, '>')) return tokenEnd(tok, ptr + M, nextTokPtr);
    }
    return XML_TOKEN_PARTIAL;
}

// ptr: after "</". Colons count as name characters here.
template <class P>
int XmlScanner<P>::scanEndTag(const ENCODING* enc, const char* ptr, const char* end,
                              const char** nextTokPtr) {
    if (ptr == end) return XML_TOKEN_PARTIAL;
    size_t len;
    int nc = nameChar(enc, ptr, end, type(enc, ptr), len);
    if (nc == XML_TOKEN_PARTIAL_CHAR) return nc;
    if (nc != NC_START) return invalidAt(ptr, nextTokPtr);
    ptr += len;
    while (ptr != end) {
        int t = type(enc, ptr);
        if (t == BYTE_COLON) {
            ptr += M;
            continue;
        }
        nc = nameChar(enc, ptr, end, t, len);
        if (nc == XML_TOKEN_PARTIAL_CHAR) return nc;
        if (nc != NC_NONE) {
            ptr += len;
            continue;
        }
        while (isWhite(t)) {
            ptr += M;
            if (ptr == end) return XML_TOKEN_PARTIAL;
            t = type(enc, ptr);
        }
        if (t != BYTE_GT) return invalidAt(ptr, nextTokPtr);
        return tokenEnd(XML_TOKEN_END_TAG, ptr + M, nextTokPtr);
    }
    return XML_TOKEN_PARTIAL;
}

// Continues a name whose first character has been accepted: name characters
// and, in the namespace-aware records, one colon followed by a name-start
// character. CHAR_OK leaves ptr at the first character that ends the name.
template <class P>
int XmlScanner<P>::scanQName(const ENCODING* enc, const char*& ptr, const char* end,
                             const char** nextTokPtr) {
    bool hadColon = false;
    while (ptr != end) {
        int t = type(enc, ptr);
        size_t len;
        if (t == BYTE_COLON) {
            if (hadColon) return invalidAt(ptr, nextTokPtr);
            hadColon = true;
            ptr += M;
            if (ptr == end) return XML_TOKEN_PARTIAL;
            int nc = nameChar(enc, ptr, end, type(enc, ptr), len);
            if (nc == XML_TOKEN_PARTIAL_CHAR) return nc;
            if (nc != NC_START) return invalidAt(ptr, nextTokPtr);
            ptr += len;
            continue;
        }
        int nc = nameChar(enc, ptr, end, t, len);
        if (nc == XML_TOKEN_PARTIAL_CHAR) return nc;
        if (nc == NC_NONE) return CHAR_OK;
        ptr += len;
    }
    return XML_TOKEN_PARTIAL;
}

// ptr: after the first character of the element name.
template <class P>
int XmlScanner<P>::scanStartTag(const ENCODING* enc, const char* ptr, const char* end,
                                const char** nextTokPtr, ATTRIBUTE_SINK* sink) {
    int r = scanQName(enc, ptr, end, nextTokPtr);
    if (r != CHAR_OK) return r;
    if (sink) sink->nameEnd = ptr;
    int t = type(enc, ptr);
    if (!isWhite(t)) return scanTagEnd(enc, ptr, end, nextTokPtr, false);
    while (isWhite(t)) {
        ptr += M;
        if (ptr == end) return XML_TOKEN_PARTIAL;
        t = type(enc, ptr);
    }
    size_t len;
    int nc = nameChar(enc, ptr, end, t, len);
    if (nc == XML_TOKEN_PARTIAL_CHAR) return nc;
    if (nc == NC_START) return scanAtts(enc, ptr, end, nextTokPtr, sink);
    return scanTagEnd(enc, ptr, end, nextTokPtr, false);
}

// ptr: at what must be ">" or "/>".
template <class P>
int XmlScanner<P>::scanTagEnd(const ENCODING* enc, const char* ptr, const char* end,
                              const char** nextTokPtr, bool atts) {
    switch (type(enc, ptr)) {
        case BYTE_GT:
            return tokenEnd(atts ? XML_TOKEN_START_TAG_WITH_ATTS : XML_TOKEN_START_TAG_NO_ATTS,
                            ptr + M, nextTokPtr);
        case BYTE_SOLIDUS:
            ptr += M;
            if (ptr == end) return XML_TOKEN_PARTIAL;
            if (!is(ptr, '>')) return invalidAt(ptr, nextTokPtr);
            return tokenEnd(
                atts ? XML_TOKEN_EMPTY_ELEMENT_WITH_ATTS : XML_TOKEN_EMPTY_ELEMENT_NO_ATTS, ptr + M,
                nextTokPtr);
        default:
            return invalidAt(ptr, nextTokPtr);
    }
}

// ptr: at the name-start character of the first attribute name. Each
// attribute goes into sink when there is one.
template <class P>
int XmlScanner<P>::scanAtts(const ENCODING* enc, const char* ptr, const char* end,
                            const char** nextTokPtr, ATTRIBUTE_SINK* sink) {
    for (;;) {
        ATTRIBUTE* att = sink && sink->count < sink->max ? &sink->atts[sink->count] : nullptr;
        if (att) att->name = ptr;
        size_t len;
        nameChar(enc, ptr, end, type(enc, ptr), len);  // checked by the caller
        ptr += len;
        int r = scanQName(enc, ptr, end, nextTokPtr);
        if (r != CHAR_OK) return r;
        if (att) att->nameEnd = ptr;
        int t = type(enc, ptr);
        while (isWhite(t)) {
            ptr += M;
            if (ptr == end) return XML_TOKEN_PARTIAL;
            t = type(enc, ptr);
        }
        if (t != BYTE_EQUALS) return invalidAt(ptr, nextTokPtr);
        do {
            ptr += M;
            if (ptr == end) return XML_TOKEN_PARTIAL;
            t = type(enc, ptr);
        } while (isWhite(t));
        if (t != BYTE_QUOT && t != BYTE_APOS) return invalidAt(ptr, nextTokPtr);
        ptr += M;
        if (att) att->valuePtr = ptr;
        r = scanAttValue(enc, ptr, end, nextTokPtr, t, att ? &att->normalized : nullptr);
        if (r != CHAR_OK) return r;
        if (att) att->valueEnd = ptr - M;
        if (sink) ++sink->count;
        // ptr: after the closing quote.
        if (ptr == end) return XML_TOKEN_PARTIAL;
        t = type(enc, ptr);
        if (!isWhite(t)) return scanTagEnd(enc, ptr, end, nextTokPtr, true);
        while (isWhite(t)) {
            ptr += M;
            if (ptr == end) return XML_TOKEN_PARTIAL;
            t = type(enc, ptr);
        }
        int nc = nameChar(enc, ptr, end, t, len);
        if (nc == XML_TOKEN_PARTIAL_CHAR) return nc;
        if (nc != NC_START) return scanTagEnd(enc, ptr, end, nextTokPtr, true);
    }
}

// ptr: after the opening quote (class open). CHAR_OK leaves ptr after the
// closing quote. With normalized, sets it as getAtts does: 0 for a
// reference, a line break or white space other than one blank between other
// characters.
template <class P>
int XmlScanner<P>::scanAttValue(const ENCODING* enc, const char*& ptr, const char* end,
                                const char** nextTokPtr, int open, char* normalized) {
    const char* value = ptr;
    if (normalized) *normalized = 1;
    for (;;) {
        ptr = skipPlain<c_BelowQuotes, '<'>(enc, ptr, end);
        if (ptr == end) return XML_TOKEN_PARTIAL;
        int t = type(enc, ptr);
        if (t == open) {
            ptr += M;
            return CHAR_OK;
        }
        if (t == BYTE_LT) return invalidAt(ptr, nextTokPtr);
        if (normalized && (t == BYTE_AMP || (isWhite(t) && !loneBlank(enc, ptr, end, value, open))))
            *normalized = 0;
        if (t == BYTE_AMP) {
            const char* refEnd = nullptr;
            int r = scanRef(enc, ptr + M, end, &refEnd);
            if (r <= 0) {
                if (r == XML_TOKEN_INVALID) *nextTokPtr = refEnd;
                return r;
            }
            ptr = refEnd;
            continue;
        }
        int r = xmlChar(enc, ptr, end, t, nextTokPtr);
        if (r != CHAR_OK) return r;
    }
}

// ptr: after "&".
template <class P>
int XmlScanner<P>::scanRef(const ENCODING* enc, const char* ptr, const char* end,
                           const char** nextTokPtr) {
    if (ptr == end) return XML_TOKEN_PARTIAL;
    int t = type(enc, ptr);
    if (t == BYTE_NUMBER_SIGN) return scanCharRef(enc, ptr + M, end, nextTokPtr);
    size_t len;
    int nc = nameChar(enc, ptr, end, t, len);
    if (nc == XML_TOKEN_PARTIAL_CHAR) return nc;
    if (nc != NC_START) return invalidAt(ptr, nextTokPtr);
    return scanRefName(enc, ptr + len, end, nextTokPtr, XML_TOKEN_ENTITY_REF);
}

// Name characters (no colon) up to ";", which ends a token of kind tok.
template <class P>
int XmlScanner<P>::scanRefName(const ENCODING* enc, const char* ptr, const char* end,
                               const char** nextTokPtr, int tok) {
    while (ptr != end) {
        int t = type(enc, ptr);
        if (t == BYTE_SEMI) return tokenEnd(tok, ptr + M, nextTokPtr);
        size_t len;
        int nc = nameChar(enc, ptr, end, t, len);
        if (nc == XML_TOKEN_PARTIAL_CHAR) return nc;
        if (nc == NC_NONE) return invalidAt(ptr, nextTokPtr);
        ptr += len;
    }
    return XML_TOKEN_PARTIAL;
}

// ptr: after "&#".
template <class P>
int XmlScanner<P>::scanCharRef(const ENCODING* enc, const char* ptr, const char* end,
                               const char** nextTokPtr) {
    if (ptr == end) return XML_TOKEN_PARTIAL;
    bool hex = is(ptr, 'x');
    if (hex) {
        ptr += M;
        if (ptr == end) return XML_TOKEN_PARTIAL;
    }
    for (const char* first = ptr; ptr != end; ptr += M) {
        int t = type(enc, ptr);
        if (t == BYTE_SEMI && ptr != first)
            return tokenEnd(XML_TOKEN_CHAR_REF, ptr + M, nextTokPtr);
        if (t != BYTE_DIGIT && !(hex && t == BYTE_HEX)) return invalidAt(ptr, nextTokPtr);
    }
    return XML_TOKEN_PARTIAL;
}
