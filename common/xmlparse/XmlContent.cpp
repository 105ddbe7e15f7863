// Content: tags, character data, CDATA sections, and general entity
// references with the entity-reference hook asked first.
#include <cstdlib>
#include <cstring>

#include "common/xmlparse/XmlParserRecord.h"

namespace {

const size_t c_InitTagBufSize = 32;
// Open elements at most: each costs a record, so deeper input is refused as
// a resource limit (code 1) rather than grown without bound.
const int c_MaxTagLevel = 10000;

XML_Error doCdataSection(XML_Parser parser, const ENCODING* enc, const char** startPtr,
                         const char* end, const char** nextPtr);

// One character of character data (a line feed, or a predefined entity).
void reportChar(XML_Parser parser, const ENCODING* enc, XML_Char c, const char* s,
                const char* next) {
    if (parser->characterDataHandler)
        parser->characterDataHandler(parser->handlerArg, &c, 1);
    else if (parser->defaultHandler)
        reportDefault(parser, enc, s, next);
}

void reportText(XML_Parser parser, const ENCODING* enc, const char* s, const char* next) {
    if (parser->characterDataHandler)
        reportCharacterData(parser, enc, s, next);
    else if (parser->defaultHandler)
        reportDefault(parser, enc, s, next);
}

// The end of the text being parsed as content, with no more input to come.
XML_Error endOfContent(XML_Parser parser, int startTagLevel) {
    if (startTagLevel == 0) return XML_ERROR_NO_ELEMENTS;
    if (parser->tagLevel != startTagLevel) return XML_ERROR_ASYNC_ENTITY;
    return XML_ERROR_NONE;
}

// A copy of the raw name in the tag's own buffer, for input that may move
// before the end tag arrives.
bool keepRawName(TAG* tag) {
    const size_t have = static_cast<size_t>(tag->bufEnd - tag->buf);
    if (tag->rawNameLength + 1 > have) {
        if (tag->rawNameLength > SIZE_MAX / 4) return false;
        const size_t size = tag->rawNameLength * 4;
        char* buf = static_cast<char*>(realloc(tag->buf, size));
        if (!buf) return false;
        tag->buf = buf;
        tag->bufEnd = buf + size;
    }
    memcpy(tag->buf, tag->rawName, tag->rawNameLength);
    tag->rawName = tag->buf;
    return true;
}

// The name converted to UTF-8 and terminated, in the tag's buffer after the
// raw copy (or at its start when no copy was made).
bool convertTagName(const ENCODING* enc, TAG* tag) {
    const bool copied = tag->rawName == tag->buf;
    const char* from = tag->rawName;
    const char* fromEnd = tag->rawName + tag->rawNameLength;
    size_t offset = copied ? tag->rawNameLength : 0;
    char* to = tag->buf + offset;
    for (;;) {
        if (tag->bufEnd - to > 1) enc->utf8Convert(enc, &from, fromEnd, &to, tag->bufEnd - 1);
        if (from == fromEnd) break;
        const size_t size = static_cast<size_t>(tag->bufEnd - tag->buf);
        if (size > SIZE_MAX / 2) return false;
        const size_t used = static_cast<size_t>(to - tag->buf);
        char* buf = static_cast<char*>(realloc(tag->buf, size * 2));
        if (!buf) return false;
        if (copied) {
            const size_t done = static_cast<size_t>(from - tag->rawName);
            tag->rawName = buf;
            from = buf + done;
            fromEnd = buf + tag->rawNameLength;
        }
        tag->buf = buf;
        tag->bufEnd = buf + size * 2;
        to = buf + used;
    }
    *to = 0;
    tag->name.str = tag->buf + offset;
    return true;
}

TAG* pushTag(XML_Parser parser) {
    TAG* tag = parser->freeTagList;
    if (tag) {
        parser->freeTagList = tag->parent;
    } else {
        tag = static_cast<TAG*>(malloc(sizeof(TAG)));
        if (!tag) return nullptr;
        tag->buf = static_cast<char*>(malloc(c_InitTagBufSize));
        if (!tag->buf) {
            free(tag);
            return nullptr;
        }
        tag->bufEnd = tag->buf + c_InitTagBufSize;
    }
    tag->bindings = nullptr;
    tag->parent = parser->tagStack;
    parser->tagStack = tag;
    tag->name.localPart = nullptr;
    tag->name.binding = nullptr;
    return tag;
}

// The length of the element name of the tag at s, from the scan when the
// tag is the one just scanned.
size_t tagNameLength(XML_Parser parser, const ENCODING* enc, const char* s) {
    const char* name = s + enc->minBytesPerChar;
    if (s == parser->scannedTag) return static_cast<size_t>(parser->scannedNameEnd - name);
    return static_cast<size_t>(enc->nameLength(enc, name));
}

XML_Error startTag(XML_Parser parser, const ENCODING* enc, const char* s, const char* next,
                   const char** nextPtr) {
    if (parser->tagLevel >= c_MaxTagLevel) return XML_ERROR_NO_MEMORY;
    TAG* tag = pushTag(parser);
    if (!tag) return XML_ERROR_NO_MEMORY;
    tag->rawName = s + enc->minBytesPerChar;
    tag->rawNameLength = tagNameLength(parser, enc, s);
    if (nextPtr && !keepRawName(tag)) return XML_ERROR_NO_MEMORY;
    ++parser->tagLevel;
    if (!parser->startElementHandler) {
        tag->name.str = nullptr;
        if (parser->defaultHandler) reportDefault(parser, enc, s, next);
        return XML_ERROR_NONE;
    }
    if (!convertTagName(enc, tag)) return XML_ERROR_NO_MEMORY;
    XML_Error result = storeAtts(parser, enc, s, next, &tag->name, &tag->bindings);
    if (result) return result;
    parser->startElementHandler(parser->handlerArg, tag->name.str, parser->appAtts);
    poolClear(&parser->tempPool);
    return XML_ERROR_NONE;
}

XML_Error emptyElement(XML_Parser parser, const ENCODING* enc, const char* s, const char* next) {
    if (!parser->startElementHandler && !parser->endElementHandler) {
        if (parser->defaultHandler) reportDefault(parser, enc, s, next);
        return XML_ERROR_NONE;
    }
    const char* rawName = s + enc->minBytesPerChar;
    TAG_NAME name;
    name.str =
        poolStoreString(&parser->tempPool, enc, rawName, rawName + tagNameLength(parser, enc, s));
    if (!name.str) return XML_ERROR_NO_MEMORY;
    poolFinish(&parser->tempPool);
    name.localPart = nullptr;
    name.binding = nullptr;
    BINDING* bindings = nullptr;
    XML_Error result = storeAtts(parser, enc, s, next, &name, &bindings);
    if (result) {
        // The bindings made before the failure belong to no tag.
        endBindings(parser, bindings, false);
        return result;
    }
    poolFinish(&parser->tempPool);
    if (parser->startElementHandler)
        parser->startElementHandler(parser->handlerArg, name.str, parser->appAtts);
    if (parser->endElementHandler) {
        if (parser->startElementHandler) *eventPtrOf(parser, enc) = *eventEndPtrOf(parser, enc);
        parser->endElementHandler(parser->handlerArg, name.str);
    }
    poolClear(&parser->tempPool);
    endBindings(parser, bindings, true);
    return XML_ERROR_NONE;
}

// The name of a namespace-qualified element, put together again after its
// binding's uri: that buffer is shared and may have moved meanwhile.
bool rebuildQualifiedName(TAG_NAME* name) {
    BINDING* b = name->binding;
    const size_t localLen = strlen(name->localPart) + 1;
    if (b->uriLen > SIZE_MAX - localLen) return false;
    const size_t need = b->uriLen + localLen;
    if (need > b->uriAlloc) {
        XML_Char* uri = static_cast<XML_Char*>(realloc(b->uri, need));
        if (!uri) return false;
        b->uri = uri;
        b->uriAlloc = need;
    }
    memcpy(b->uri + b->uriLen, name->localPart, localLen);
    name->str = b->uri;
    return true;
}

XML_Error endTag(XML_Parser parser, int startTagLevel, const ENCODING* enc, const char* s,
                 const char* next) {
    if (parser->tagLevel == startTagLevel) return XML_ERROR_ASYNC_ENTITY;
    TAG* tag = parser->tagStack;
    parser->tagStack = tag->parent;
    tag->parent = parser->freeTagList;
    parser->freeTagList = tag;
    const char* rawName = s + 2 * enc->minBytesPerChar;
    const size_t len = static_cast<size_t>(enc->nameLength(enc, rawName));
    if (len != tag->rawNameLength || memcmp(tag->rawName, rawName, len) != 0) {
        *eventPtrOf(parser, enc) = rawName;
        return XML_ERROR_TAG_MISMATCH;
    }
    --parser->tagLevel;
    if (parser->endElementHandler && tag->name.str) {
        if (tag->name.localPart && !rebuildQualifiedName(&tag->name)) return XML_ERROR_NO_MEMORY;
        parser->endElementHandler(parser->handlerArg, tag->name.str);
    } else if (parser->defaultHandler) {
        reportDefault(parser, enc, s, next);
    }
    endBindings(parser, tag->bindings, true);
    tag->bindings = nullptr;
    return XML_ERROR_NONE;
}

// Parses a replacement text as content in place of its reference.
XML_Error parseReplacement(XML_Parser parser, ENTITY* entity, const char* text, size_t len) {
    if (!mayExpand(parser, len)) return XML_ERROR_RECURSIVE_ENTITY_REF;
    OPEN_INTERNAL_ENTITY open = {nullptr, nullptr, parser->openInternalEntities, entity};
    parser->openInternalEntities = &open;
    parser->entityDepth++;
    if (entity) entity->open = 1;
    XML_Error result =
        doContent(parser, parser->tagLevel, parser->internalEncoding, text, text + len, nullptr);
    if (entity) entity->open = 0;
    parser->entityDepth--;
    parser->openInternalEntities = open.next;
    return result;
}

// A hook's text in content: character data as it stands, or parsed.
XML_Error useHookTextInContent(XML_Parser parser, void*, bool parse, const XML_Char* text,
                               size_t len) {
    if (parse) return parseReplacement(parser, nullptr, text, len);
    if (len == 0) return XML_ERROR_NONE;
    if (parser->characterDataHandler)
        parser->characterDataHandler(parser->handlerArg, text, static_cast<int>(len));
    else if (parser->defaultHandler)
        parser->defaultHandler(parser->handlerArg, text, static_cast<int>(len));
    return XML_ERROR_NONE;
}

XML_Error entityRefInContent(XML_Parser parser, const ENCODING* enc, const char* s,
                             const char* next) {
    const int m = enc->minBytesPerChar;
    if (parser->entityRefHandler) {
        bool handled = false;
        XML_Error result = askEntityRefHook(parser, 0, &parser->dtd.pool, enc, s + m, next - m,
                                            useHookTextInContent, nullptr, &handled);
        if (result || handled) return result;
    }
    if (int ch = enc->predefinedEntityName(enc, s + m, next - m)) {
        reportChar(parser, enc, static_cast<XML_Char>(ch), s, next);
        return XML_ERROR_NONE;
    }
    DTD* dtd = &parser->dtd;
    const XML_Char* name = poolStoreString(&dtd->pool, enc, s + m, next - m);
    if (!name) return XML_ERROR_NO_MEMORY;
    ENTITY* entity = reinterpret_cast<ENTITY*>(hashTableLookup(&dtd->generalEntities, name, 0));
    poolDiscard(&dtd->pool);
    if (!entity) {
        if (dtd->complete || dtd->standalone) return XML_ERROR_UNDEFINED_ENTITY;
        if (parser->defaultHandler) reportDefault(parser, enc, s, next);
        return XML_ERROR_NONE;
    }
    if (entity->open) return XML_ERROR_RECURSIVE_ENTITY_REF;
    if (entity->notation) return XML_ERROR_BINARY_ENTITY_REF;
    if (entity->textPtr) {
        if (parser->defaultHandler && !parser->defaultExpandInternalEntities) {
            reportDefault(parser, enc, s, next);
            return XML_ERROR_NONE;
        }
        return parseReplacement(parser, entity, entity->textPtr, entity->textLen);
    }
    if (parser->externalEntityRefHandler) {
        entity->open = 1;
        const XML_Char* context = getContext(parser);
        entity->open = 0;
        if (!context) return XML_ERROR_NO_MEMORY;
        int ok = parser->externalEntityRefHandler(parser->externalEntityRefHandlerArg, context,
                                                  dtd->base, entity->systemId, entity->publicId);
        poolDiscard(&parser->tempPool);
        if (!ok) return XML_ERROR_EXTERNAL_ENTITY_HANDLING;
        return XML_ERROR_NONE;
    }
    if (parser->defaultHandler) reportDefault(parser, enc, s, next);
    return XML_ERROR_NONE;
}

XML_Error cdataSectionOpen(XML_Parser parser, const ENCODING* enc, const char* s, const char** next,
                           const char* end, const char** nextPtr) {
    if (parser->startCdataSectionHandler)
        parser->startCdataSectionHandler(parser->handlerArg);
    else if (parser->defaultHandler)
        reportDefault(parser, enc, s, *next);
    XML_Error result = doCdataSection(parser, enc, next, end, nextPtr);
    if (!*next) parser->processor = cdataSectionProcessor;
    return result;
}

XML_Error doCdataSection(XML_Parser parser, const ENCODING* enc, const char** startPtr,
                         const char* end, const char** nextPtr) {
    const char* s = *startPtr;
    const char** eventPP = eventPtrOf(parser, enc);
    const char** eventEndPP = eventEndPtrOf(parser, enc);
    *eventPP = s;
    *startPtr = nullptr;
    for (;;) {
        const char* next = s;
        int tok = enc->scanners[XML_CDATA_SECTION_STATE](enc, s, end, &next);
        *eventEndPP = next;
        switch (tok) {
            case XML_TOKEN_CDATA_SECT_CLOSE:
                if (parser->endCdataSectionHandler)
                    parser->endCdataSectionHandler(parser->handlerArg);
                else if (parser->defaultHandler)
                    reportDefault(parser, enc, s, next);
                *startPtr = next;
                return XML_ERROR_NONE;
            case XML_TOKEN_DATA_NEWLINE:
                reportChar(parser, enc, '\n', s, next);
                break;
            case XML_TOKEN_DATA_CHARS:
                reportText(parser, enc, s, next);
                break;
            case XML_TOKEN_PARTIAL_CHAR:
                if (nextPtr) {
                    *nextPtr = s;
                    return XML_ERROR_NONE;
                }
                return XML_ERROR_PARTIAL_CHAR;
            case XML_TOKEN_PARTIAL:
            case XML_TOKEN_NONE:
                if (nextPtr) {
                    *nextPtr = s;
                    return XML_ERROR_NONE;
                }
                return XML_ERROR_UNCLOSED_CDATA_SECTION;
            default:
                *eventPP = next;
                return XML_ERROR_INVALID_TOKEN;
        }
        *eventPP = s = next;
    }
}

// The next content token; a tag's attributes go into the parser's array as
// they are scanned, for storeAtts.
int scanContent(XML_Parser parser, const ENCODING* enc, const char* s, const char* end,
                const char** next) {
    if (!enc->contentTokAtts) return enc->scanners[XML_CONTENT_STATE](enc, s, end, next);
    ATTRIBUTE_SINK sink = {parser->atts, parser->attsSize, 0, nullptr};
    const int tok = enc->contentTokAtts(enc, s, end, next, &sink);
    switch (tok) {
        case XML_TOKEN_START_TAG_WITH_ATTS:
        case XML_TOKEN_START_TAG_NO_ATTS:
        case XML_TOKEN_EMPTY_ELEMENT_WITH_ATTS:
        case XML_TOKEN_EMPTY_ELEMENT_NO_ATTS:
            parser->scannedTag = s;
            parser->scannedNameEnd = sink.nameEnd;
            parser->scannedAtts = sink.count;
            break;
    }
    return tok;
}

// The tokens that end or cut the text being scanned.
XML_Error trailingToken(XML_Parser parser, int startTagLevel, const ENCODING* enc, int tok,
                        const char* s, const char* end, const char** nextPtr, bool* done) {
    *done = true;
    if (nextPtr) {
        *nextPtr = s;
        return XML_ERROR_NONE;
    }
    // In UTF-16 an odd byte may stand after the last whole character.
    const int m = enc->minBytesPerChar;
    const char* whole = s + (end - s) / m * m;
    switch (tok) {
        case XML_TOKEN_TRAILING_CR:
            *eventEndPtrOf(parser, enc) = whole;
            reportChar(parser, enc, '\n', s, whole);
            break;
        case XML_TOKEN_TRAILING_RSQB:
            reportText(parser, enc, s, whole);
            *eventPtrOf(parser, enc) = whole;
            break;
        case XML_TOKEN_PARTIAL_CHAR:
            return XML_ERROR_PARTIAL_CHAR;
        case XML_TOKEN_PARTIAL:
            return XML_ERROR_UNCLOSED_TOKEN;
    }
    if (whole != end) return XML_ERROR_UNCLOSED_TOKEN;
    return endOfContent(parser, startTagLevel);
}

// One token of content; *done when the pass over the text is over.
XML_Error contentToken(XML_Parser parser, int startTagLevel, const ENCODING* enc, int tok,
                       const char* s, const char** next, const char* end, const char** nextPtr,
                       bool* done) {
    switch (tok) {
        case XML_TOKEN_NONE:
        case XML_TOKEN_TRAILING_CR:
        case XML_TOKEN_TRAILING_RSQB:
        case XML_TOKEN_PARTIAL_CHAR:
        case XML_TOKEN_PARTIAL:
            return trailingToken(parser, startTagLevel, enc, tok, s, end, nextPtr, done);
        case XML_TOKEN_INVALID:
            *eventPtrOf(parser, enc) = *next;
            return XML_ERROR_INVALID_TOKEN;
        case XML_TOKEN_START_TAG_WITH_ATTS:
            if (!parser->startElementHandler) {
                XML_Error result = storeAtts(parser, enc, s, *next, nullptr, nullptr);
                if (result) return result;
            }
            return startTag(parser, enc, s, *next, nextPtr);
        case XML_TOKEN_START_TAG_NO_ATTS:
            return startTag(parser, enc, s, *next, nextPtr);
        case XML_TOKEN_EMPTY_ELEMENT_WITH_ATTS:
            if (!parser->startElementHandler && !parser->endElementHandler) {
                XML_Error result = storeAtts(parser, enc, s, *next, nullptr, nullptr);
                if (result) return result;
            }
            return emptyElement(parser, enc, s, *next);
        case XML_TOKEN_EMPTY_ELEMENT_NO_ATTS:
            return emptyElement(parser, enc, s, *next);
        case XML_TOKEN_END_TAG:
            return endTag(parser, startTagLevel, enc, s, *next);
        case XML_TOKEN_DATA_CHARS:
            reportText(parser, enc, s, *next);
            return XML_ERROR_NONE;
        case XML_TOKEN_DATA_NEWLINE:
            reportChar(parser, enc, '\n', s, *next);
            return XML_ERROR_NONE;
        case XML_TOKEN_CHAR_REF: {
            int n = enc->charRefNumber(enc, s);
            char buf[4];
            int len = n < 0 ? 0 : XmlUtf8Encode(n, buf);
            if (len == 0) return XML_ERROR_BAD_CHAR_REF;
            if (parser->characterDataHandler)
                parser->characterDataHandler(parser->handlerArg, buf, len);
            else if (parser->defaultHandler)
                reportDefault(parser, enc, s, *next);
            return XML_ERROR_NONE;
        }
        case XML_TOKEN_ENTITY_REF:
            return entityRefInContent(parser, enc, s, *next);
        case XML_TOKEN_CDATA_SECT_OPEN: {
            XML_Error result = cdataSectionOpen(parser, enc, s, next, end, nextPtr);
            if (!*next) *done = true;
            return result;
        }
        case XML_TOKEN_PI:
            if (!reportProcessingInstruction(parser, enc, s, *next)) return XML_ERROR_NO_MEMORY;
            return XML_ERROR_NONE;
        case XML_TOKEN_COMMENT:
            if (!reportComment(parser, enc, s, *next)) return XML_ERROR_NO_MEMORY;
            return XML_ERROR_NONE;
        case XML_TOKEN_XML_DECL:
            return XML_ERROR_MISPLACED_XML_PI;
    }
    if (parser->defaultHandler) reportDefault(parser, enc, s, *next);
    return XML_ERROR_NONE;
}

}  // namespace

void endBindings(XML_Parser parser, BINDING* bindings, bool report) {
    while (bindings) {
        BINDING* b = bindings;
        if (report && parser->endNamespaceDeclHandler)
            parser->endNamespaceDeclHandler(parser->handlerArg, b->prefix->name);
        bindings = b->nextTagBinding;
        b->nextTagBinding = parser->freeBindingList;
        parser->freeBindingList = b;
        b->prefix->binding = b->prevPrefixBinding;
    }
}

XML_Error doContent(XML_Parser parser, int startTagLevel, const ENCODING* enc, const char* s,
                    const char* end, const char** nextPtr) {
    const char** eventPP = eventPtrOf(parser, enc);
    const char** eventEndPP = eventEndPtrOf(parser, enc);
    *eventPP = s;
    for (;;) {
        const char* next = s;
        int tok = scanContent(parser, enc, s, end, &next);
        *eventEndPP = next;
        bool done = false;
        XML_Error result =
            contentToken(parser, startTagLevel, enc, tok, s, &next, end, nextPtr, &done);
        parser->scannedTag = nullptr;
        if (result || done) return result;
        if (parser->tagLevel == 0 && startTagLevel == 0 &&
            (tok == XML_TOKEN_END_TAG || tok == XML_TOKEN_EMPTY_ELEMENT_WITH_ATTS ||
             tok == XML_TOKEN_EMPTY_ELEMENT_NO_ATTS))
            return epilogProcessor(parser, next, end, nextPtr);
        *eventPP = s = next;
    }
}

XML_Error contentProcessor(XML_Parser parser, const char* start, const char* end,
                           const char** endPtr) {
    return doContent(parser, 0, parser->encoding, start, end, endPtr);
}

XML_Error externalEntityContentProcessor(XML_Parser parser, const char* start, const char* end,
                                         const char** endPtr) {
    return doContent(parser, 1, parser->encoding, start, end, endPtr);
}

XML_Error cdataSectionProcessor(XML_Parser parser, const char* start, const char* end,
                                const char** endPtr) {
    XML_Error result = doCdataSection(parser, parser->encoding, &start, end, endPtr);
    if (!start) return result;
    parser->processor =
        parser->isExternalEntity ? externalEntityContentProcessor : contentProcessor;
    return parser->processor(parser, start, end, endPtr);
}
