// Encoding names and the start-up record that detects an entity's encoding
// from its first bytes.

#include <cstring>

#include "common/xmlparse/XmlEncoding.h"
#include "common/xmlparse/XmlTokInternal.h"

namespace {

const char* const c_EncodingNames[] = {"ISO-8859-1", "US-ASCII", "UTF-8",
                                       "UTF-16",     "UTF-16BE", "UTF-16LE"};

bool isUtf16Index(int i) { return i == UTF_16_ENC || i == UTF_16BE_ENC || i == UTF_16LE_ENC; }

const INIT_ENCODING* asInit(const ENCODING* enc) {
    return reinterpret_cast<const INIT_ENCODING*>(enc);
}

int scanWith(const ENCODING* const* table, const INIT_ENCODING* init, int index, int state,
             const char* ptr, const char* end, const char** nextTokPtr) {
    const ENCODING* enc = table[index];
    *init->encPtr = enc;
    return enc->scanners[state](enc, ptr, end, nextTokPtr);
}

int foundBom(const ENCODING* const* table, const INIT_ENCODING* init, int index, const char* bomEnd,
             const char** nextTokPtr) {
    *init->encPtr = table[index];
    *nextTokPtr = bomEnd;
    return XML_TOKEN_BOM;
}

// state: XML_PROLOG_STATE for a document entity, XML_CONTENT_STATE for an
// external parsed entity.
int initScan(const ENCODING* const* table, const ENCODING* enc, int state, const char* ptr,
             const char* end, const char** nextTokPtr) {
    if (ptr >= end) return XML_TOKEN_NONE;
    const INIT_ENCODING* init = asInit(enc);
    int declared = init->declaredIndex;
    bool content = state == XML_CONTENT_STATE;
    unsigned char b0 = static_cast<unsigned char>(ptr[0]);
    if (end - ptr == 1) {
        if (!content || isUtf16Index(declared)) return XML_TOKEN_PARTIAL;
        switch (b0) {
            case 0xEF:
            case 0xFE:
            case 0xFF:
                if (declared != ISO_8859_1_ENC) return XML_TOKEN_PARTIAL;
                break;
            case 0x00:
            case 0x3C:
                return XML_TOKEN_PARTIAL;
            default:
                break;
        }
        return scanWith(table, init, declared, state, ptr, end, nextTokPtr);
    }
    unsigned char b1 = static_cast<unsigned char>(ptr[1]);
    switch ((b0 << 8) | b1) {
        case 0xFEFF:
            if (content && declared == ISO_8859_1_ENC) break;
            return foundBom(table, init, UTF_16BE_ENC, ptr + 2, nextTokPtr);
        case 0xFFFE:
            if (content && declared == ISO_8859_1_ENC) break;
            return foundBom(table, init, UTF_16LE_ENC, ptr + 2, nextTokPtr);
        case 0xEFBB:
            if (content && (declared == ISO_8859_1_ENC || isUtf16Index(declared))) break;
            if (end - ptr == 2) return XML_TOKEN_PARTIAL;
            if (static_cast<unsigned char>(ptr[2]) == 0xBF)
                return foundBom(table, init, UTF_8_ENC, ptr + 3, nextTokPtr);
            break;
        case 0x3C00:
            if (content && (declared == UTF_16BE_ENC || declared == UTF_16_ENC)) break;
            return scanWith(table, init, UTF_16LE_ENC, state, ptr, end, nextTokPtr);
        default:
            if (b0 == 0) {
                if (content && declared == UTF_16LE_ENC) break;
                return scanWith(table, init, UTF_16BE_ENC, state, ptr, end, nextTokPtr);
            }
            if (b1 == 0 && !content)
                return scanWith(table, init, UTF_16LE_ENC, state, ptr, end, nextTokPtr);
            break;
    }
    return scanWith(table, init, declared, state, ptr, end, nextTokPtr);
}

int initScanProlog(const ENCODING* enc, const char* ptr, const char* end, const char** nextTokPtr) {
    return initScan(encodings, enc, XML_PROLOG_STATE, ptr, end, nextTokPtr);
}
int initScanContent(const ENCODING* enc, const char* ptr, const char* end,
                    const char** nextTokPtr) {
    return initScan(encodings, enc, XML_CONTENT_STATE, ptr, end, nextTokPtr);
}
int initScanPrologNS(const ENCODING* enc, const char* ptr, const char* end,
                     const char** nextTokPtr) {
    return initScan(encodingsNS, enc, XML_PROLOG_STATE, ptr, end, nextTokPtr);
}
int initScanContentNS(const ENCODING* enc, const char* ptr, const char* end,
                      const char** nextTokPtr) {
    return initScan(encodingsNS, enc, XML_CONTENT_STATE, ptr, end, nextTokPtr);
}

// While no record is chosen, positions count as in UTF-8.
void initUpdatePosition(const ENCODING*, const char* ptr, const char* end, POSITION* pos) {
    utf8_encoding.enc.updatePosition(&utf8_encoding.enc, ptr, end, pos);
}

int initEncoding(INIT_ENCODING* p, const ENCODING** encPtr, const char* name, SCANNER prolog,
                 SCANNER content) {
    int i = getEncodingIndex(name);
    if (i == UNKNOWN_ENC) return 0;
    std::memset(&p->initEnc, 0, sizeof(p->initEnc));
    p->initEnc.scanners[XML_PROLOG_STATE] = prolog;
    p->initEnc.scanners[XML_CONTENT_STATE] = content;
    p->initEnc.updatePosition = &initUpdatePosition;
    p->initEnc.minBytesPerChar = 1;
    p->declaredIndex = i;
    p->encPtr = encPtr;
    *encPtr = &p->initEnc;
    return 1;
}

}  // namespace

int streqci(const char* s1, const char* s2) {
    for (;; ++s1, ++s2) {
        char c1 = *s1, c2 = *s2;
        if (c1 >= 'a' && c1 <= 'z') c1 = static_cast<char>(c1 - 'a' + 'A');
        if (c2 >= 'a' && c2 <= 'z') c2 = static_cast<char>(c2 - 'a' + 'A');
        if (c1 != c2) return 0;
        if (!c1) return 1;
    }
}

int getEncodingIndex(const char* name) {
    if (!name) return NO_ENC;
    for (int i = 0; i < NO_ENC; ++i) {
        if (streqci(name, c_EncodingNames[i])) return i;
    }
    return UNKNOWN_ENC;
}

int XmlInitEncoding(INIT_ENCODING* p, const ENCODING** encPtr, const char* name) {
    return initEncoding(p, encPtr, name, &initScanProlog, &initScanContent);
}

int XmlInitEncodingNS(INIT_ENCODING* p, const ENCODING** encPtr, const char* name) {
    return initEncoding(p, encPtr, name, &initScanPrologNS, &initScanContentNS);
}
