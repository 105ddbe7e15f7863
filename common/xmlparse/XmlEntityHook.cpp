// The entity-reference hook's side of a reference, and the bounds on
// entity expansion.
#include <cstdlib>

#include "common/xmlparse/XmlParserRecord.h"

namespace {

// Bounds on internal entity expansion, counting texts the entity-reference
// hook supplies: nesting of replacement texts, and the total of replacement
// text expanded, which may reach a floor plus a multiple of the input so far.
const int c_MaxEntityDepth = 64;
const uint64_t c_ExpansionFloor = 8u << 20;
const uint64_t c_ExpansionFactor = 100;

bool isWellFormedUtf8(const char* s, size_t len) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(s);
    const unsigned char* end = p + len;
    while (p < end) {
        unsigned c = *p;
        if (c < 0x80) {
            p++;
            continue;
        }
        size_t n;
        unsigned min, cp;
        if (c >= 0xC2 && c <= 0xDF) {
            n = 2, min = 0x80, cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            n = 3, min = 0x800, cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            n = 4, min = 0x10000, cp = c & 0x07;
        } else {
            return false;
        }
        if (static_cast<size_t>(end - p) < n) return false;
        for (size_t i = 1; i < n; i++) {
            if ((p[i] & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (p[i] & 0x3F);
        }
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        p += n;
    }
    return true;
}

}  // namespace

bool mayExpand(XML_Parser parser, size_t len) {
    if (parser->entityDepth >= c_MaxEntityDepth) return false;
    const uint64_t input =
        parser->parseEndByteIndex > 0 ? static_cast<uint64_t>(parser->parseEndByteIndex) : 0;
    const uint64_t limit = c_ExpansionFloor + c_ExpansionFactor * input;
    if (len > limit || parser->expandedBytes > limit - len) return false;
    parser->expandedBytes += len;
    return true;
}

XML_Error askEntityRefHook(XML_Parser parser, int isInAttrValue, STRING_POOL* namePool,
                           const ENCODING* enc, const char* nameStart, const char* nameEnd,
                           HookTextFn* use, void* context, bool* handled) {
    *handled = true;
    XML_Char* name = poolStoreString(namePool, enc, nameStart, nameEnd);
    if (!name) return XML_ERROR_NO_MEMORY;
    // Finished, so that the hook's text can be parsed while the name lives.
    poolFinish(namePool);
    const XML_Char* after = namePool->start;
    XML_Char* value = nullptr;
    int length = 0;
    const int r = parser->entityRefHandler(parser, isInAttrValue, name, &value, &length);
    XML_Error result = XML_ERROR_NONE;
    if (r > 0) {
        // The text stays the hook's.
        result = static_cast<XML_Error>(r);
    } else {
        if (!value || length < 0) length = 0;
        const size_t len = static_cast<size_t>(length);
        if (len && !isWellFormedUtf8(value, len))
            result = XML_ERROR_INVALID_TOKEN;
        else if (r == 0)
            result = use(parser, context, false, value, len);
        else if (len > 0)
            result = use(parser, context, true, value, len);
        else
            *handled = false;
        if (value && value != name) free(value);
    }
    poolDropFinished(namePool, name, after);
    return result;
}
