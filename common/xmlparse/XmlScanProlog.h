#pragma once
// The prolog scanner: declarations, literals, names and name tokens, the
// punctuation of content models, parameter-entity references.
// Included only by XmlScannerInstances.cpp.

#include "common/xmlparse/XmlScanner.h"

template <class P>
int XmlScanner<P>::prologTok(const ENCODING* enc, const char* ptr, const char* end,
                             const char** nextTokPtr) {
    if (ptr >= end) return XML_TOKEN_NONE;
    if (!wholeUnits(ptr, end)) return XML_TOKEN_PARTIAL;
    int t = type(enc, ptr);
    switch (t) {
        case BYTE_QUOT:
        case BYTE_APOS:
            return scanLit(enc, ptr + M, end, nextTokPtr, t);
        case BYTE_LT:
            return scanPrologLt(enc, ptr + M, end, nextTokPtr);
        case BYTE_CR:
            if (left(ptr, end) == M) return XML_TOKEN_TRAILING_CR;
            return scanPrologS(enc, ptr, end, nextTokPtr);
        case BYTE_SPACE:
        case BYTE_LF:
            return scanPrologS(enc, ptr, end, nextTokPtr);
        case BYTE_PERCENT:
            return scanPercent(enc, ptr + M, end, nextTokPtr);
        case BYTE_COMMA:
            return tokenEnd(XML_TOKEN_COMMA, ptr + M, nextTokPtr);
        case BYTE_LSQB:
            return tokenEnd(XML_TOKEN_OPEN_BRACKET, ptr + M, nextTokPtr);
        case BYTE_RSQB:
            return scanRsqb(enc, ptr + M, end, nextTokPtr);
        case BYTE_LPAR:
            return tokenEnd(XML_TOKEN_OPEN_PAREN, ptr + M, nextTokPtr);
        case BYTE_RPAR:
            return scanRpar(enc, ptr + M, end, nextTokPtr);
        case BYTE_VERBAR:
            return tokenEnd(XML_TOKEN_OR, ptr + M, nextTokPtr);
        case BYTE_GT:
            return tokenEnd(XML_TOKEN_DECL_CLOSE, ptr + M, nextTokPtr);
        case BYTE_NUMBER_SIGN:
            return scanPoundName(enc, ptr + M, end, nextTokPtr);
        default:
            return prologFirst(enc, ptr, end, nextTokPtr, t);
    }
}

// The first character of a name or name token, or an invalid one.
template <class P>
int XmlScanner<P>::prologFirst(const ENCODING* enc, const char* ptr, const char* end,
                               const char** nextTokPtr, int t) {
    if (t == BYTE_COLON) return scanNameToken(enc, ptr + M, end, nextTokPtr, XML_TOKEN_NMTOKEN);
    size_t len;
    int nc = nameChar(enc, ptr, end, t, len);
    if (nc == XML_TOKEN_PARTIAL_CHAR) return nc;
    if (nc == NC_NONE) return invalidAt(ptr, nextTokPtr);
    return scanNameToken(enc, ptr + len, end, nextTokPtr,
                         nc == NC_START ? XML_TOKEN_NAME : XML_TOKEN_NMTOKEN);
}

// Continues a name (tok XML_TOKEN_NAME, later maybe XML_TOKEN_PREFIXED_NAME)
// or a name token (XML_TOKEN_NMTOKEN).
template <class P>
int XmlScanner<P>::scanNameToken(const ENCODING* enc, const char* ptr, const char* end,
                                 const char** nextTokPtr, int tok) {
    while (ptr != end) {
        int t = type(enc, ptr);
        size_t len;
        switch (t) {
            case BYTE_CR:
            case BYTE_LF:
            case BYTE_GT:
            case BYTE_LSQB:
            case BYTE_SPACE:
            case BYTE_PERCENT:
            case BYTE_RPAR:
            case BYTE_COMMA:
            case BYTE_VERBAR:
                return tokenEnd(tok, ptr, nextTokPtr);
            case BYTE_QUEST:
            case BYTE_ASTERISK:
            case BYTE_PLUS:
                if (tok == XML_TOKEN_NMTOKEN) return invalidAt(ptr, nextTokPtr);
                return tokenEnd(t == BYTE_QUEST      ? XML_TOKEN_NAME_QUESTION
                                : t == BYTE_ASTERISK ? XML_TOKEN_NAME_ASTERISK
                                                     : XML_TOKEN_NAME_PLUS,
                                ptr + M, nextTokPtr);
            case BYTE_COLON:
                ptr += M;
                if (tok == XML_TOKEN_PREFIXED_NAME) {
                    tok = XML_TOKEN_NMTOKEN;
                } else if (tok == XML_TOKEN_NAME) {
                    if (ptr == end) return XML_TOKEN_PARTIAL;
                    t = type(enc, ptr);
                    int nc = nameChar(enc, ptr, end, t, len);
                    if (nc == XML_TOKEN_PARTIAL_CHAR) return nc;
                    if (nc != NC_NONE) {
                        tok = XML_TOKEN_PREFIXED_NAME;
                        ptr += len;
                    } else if (isLeadType(t)) {
                        return invalidAt(ptr, nextTokPtr);
                    } else {
                        tok = XML_TOKEN_NMTOKEN;  // the character is examined next
                    }
                }
                break;
            default: {
                int nc = nameChar(enc, ptr, end, t, len);
                if (nc == XML_TOKEN_PARTIAL_CHAR) return nc;
                if (nc == NC_NONE) return invalidAt(ptr, nextTokPtr);
                ptr += len;
                break;
            }
        }
    }
    return XML_TOKEN_PARTIAL;
}

// ptr: after "<" in the prolog.
template <class P>
int XmlScanner<P>::scanPrologLt(const ENCODING* enc, const char* ptr, const char* end,
                                const char** nextTokPtr) {
    if (ptr == end) return XML_TOKEN_PARTIAL;
    int t = type(enc, ptr);
    switch (t) {
        case BYTE_EXCL:
            return scanDecl(enc, ptr + M, end, nextTokPtr);
        case BYTE_QUEST:
            return scanPi(enc, ptr + M, end, nextTokPtr);
        case BYTE_NAME_START:
        case BYTE_HEX:
        case BYTE_NONASCII:
        case BYTE_LEAD2:
        case BYTE_LEAD3:
        case BYTE_LEAD4:
            // An empty token at the "<": the content scanner reads the tag.
            return tokenEnd(XML_TOKEN_INSTANCE_START, ptr - M, nextTokPtr);
        default:
            return invalidAt(ptr, nextTokPtr);
    }
}

// ptr: at the first of a run of white space.
template <class P>
int XmlScanner<P>::scanPrologS(const ENCODING* enc, const char* ptr, const char* end,
                               const char** nextTokPtr) {
    for (ptr += M; ptr != end; ptr += M) {
        int t = type(enc, ptr);
        if (t == BYTE_CR) {
            if (left(ptr, end) == M) break;  // it may begin CR LF
        } else if (t != BYTE_SPACE && t != BYTE_LF) {
            break;
        }
    }
    return tokenEnd(XML_TOKEN_PROLOG_S, ptr, nextTokPtr);
}

// ptr: after ")".
template <class P>
int XmlScanner<P>::scanRpar(const ENCODING* enc, const char* ptr, const char* end,
                            const char** nextTokPtr) {
    if (ptr == end) return XML_TOKEN_PARTIAL;
    switch (type(enc, ptr)) {
        case BYTE_ASTERISK:
            return tokenEnd(XML_TOKEN_CLOSE_PAREN_ASTERISK, ptr + M, nextTokPtr);
        case BYTE_QUEST:
            return tokenEnd(XML_TOKEN_CLOSE_PAREN_QUESTION, ptr + M, nextTokPtr);
        case BYTE_PLUS:
            return tokenEnd(XML_TOKEN_CLOSE_PAREN_PLUS, ptr + M, nextTokPtr);
        case BYTE_CR:
        case BYTE_LF:
        case BYTE_SPACE:
        case BYTE_GT:
        case BYTE_COMMA:
        case BYTE_VERBAR:
        case BYTE_RPAR:
            return tokenEnd(XML_TOKEN_CLOSE_PAREN, ptr, nextTokPtr);
        default:
            return invalidAt(ptr, nextTokPtr);
    }
}

// ptr: after "]" in the prolog.
template <class P>
int XmlScanner<P>::scanRsqb(const ENCODING*, const char* ptr, const char* end,
                            const char** nextTokPtr) {
    if (ptr == end) return XML_TOKEN_PARTIAL;
    if (is(ptr, ']')) {
        if (left(ptr, end) == M) return XML_TOKEN_PARTIAL;
        if (is(ptr + M, '>')) return tokenEnd(XML_TOKEN_COND_SECT_CLOSE, ptr + 2 * M, nextTokPtr);
    }
    return tokenEnd(XML_TOKEN_CLOSE_BRACKET, ptr, nextTokPtr);
}

// ptr: after "<!".
template <class P>
int XmlScanner<P>::scanDecl(const ENCODING* enc, const char* ptr, const char* end,
                            const char** nextTokPtr) {
    if (ptr == end) return XML_TOKEN_PARTIAL;
    switch (type(enc, ptr)) {
        case BYTE_MINUS:
            return scanComment(enc, ptr + M, end, nextTokPtr);
        case BYTE_LSQB:
            return tokenEnd(XML_TOKEN_COND_SECT_OPEN, ptr + M, nextTokPtr);
        default:
            break;
    }
    for (; ptr != end; ptr += M) {
        int t = type(enc, ptr);
        if (t == BYTE_NAME_START || t == BYTE_HEX) continue;
        if (isWhite(t)) return tokenEnd(XML_TOKEN_DECL_OPEN, ptr, nextTokPtr);
        if (t != BYTE_PERCENT) return invalidAt(ptr, nextTokPtr);
        if (left(ptr, end) == M) return XML_TOKEN_PARTIAL;
        int after = type(enc, ptr + M);
        if (isWhite(after) || after == BYTE_PERCENT) return invalidAt(ptr, nextTokPtr);
        return tokenEnd(XML_TOKEN_DECL_OPEN, ptr, nextTokPtr);
    }
    return XML_TOKEN_PARTIAL;
}

// ptr: after "%".
template <class P>
int XmlScanner<P>::scanPercent(const ENCODING* enc, const char* ptr, const char* end,
                               const char** nextTokPtr) {
    if (ptr == end) return XML_TOKEN_PARTIAL;
    int t = type(enc, ptr);
    if (isWhite(t) || t == BYTE_PERCENT) return tokenEnd(XML_TOKEN_PERCENT, ptr, nextTokPtr);
    size_t len;
    int nc = nameChar(enc, ptr, end, t, len);
    if (nc == XML_TOKEN_PARTIAL_CHAR) return nc;
    if (nc != NC_START) return invalidAt(ptr, nextTokPtr);
    return scanRefName(enc, ptr + len, end, nextTokPtr, XML_TOKEN_PARAM_ENTITY_REF);
}

// ptr: after "#".
template <class P>
int XmlScanner<P>::scanPoundName(const ENCODING* enc, const char* ptr, const char* end,
                                 const char** nextTokPtr) {
    if (ptr == end) return XML_TOKEN_PARTIAL;
    size_t len;
    int nc = nameChar(enc, ptr, end, type(enc, ptr), len);
    if (nc == XML_TOKEN_PARTIAL_CHAR) return nc;
    if (nc != NC_START) return invalidAt(ptr, nextTokPtr);
    for (ptr += len; ptr != end; ptr += len) {
        int t = type(enc, ptr);
        switch (t) {
            case BYTE_CR:
            case BYTE_LF:
            case BYTE_GT:
            case BYTE_SPACE:
            case BYTE_PERCENT:
            case BYTE_RPAR:
            case BYTE_VERBAR:
                return tokenEnd(XML_TOKEN_POUND_NAME, ptr, nextTokPtr);
            default:
                nc = nameChar(enc, ptr, end, t, len);
                if (nc == XML_TOKEN_PARTIAL_CHAR) return nc;
                if (nc == NC_NONE) return invalidAt(ptr, nextTokPtr);
                break;
        }
    }
    return XML_TOKEN_PARTIAL;
}

// ptr: after the opening quote (class open).
template <class P>
int XmlScanner<P>::scanLit(const ENCODING* enc, const char* ptr, const char* end,
                           const char** nextTokPtr, int open) {
    while (ptr != end) {
        int t = type(enc, ptr);
        int r = xmlChar(enc, ptr, end, t, nextTokPtr);
        if (r != CHAR_OK) return r;
        if (t != open) continue;
        if (ptr == end) return XML_TOKEN_PARTIAL;
        switch (type(enc, ptr)) {
            case BYTE_SPACE:
            case BYTE_CR:
            case BYTE_LF:
            case BYTE_GT:
            case BYTE_PERCENT:
            case BYTE_LSQB:
                return tokenEnd(XML_TOKEN_LITERAL, ptr, nextTokPtr);
            default:
                return invalidAt(ptr, nextTokPtr);
        }
    }
    return XML_TOKEN_PARTIAL;
}
