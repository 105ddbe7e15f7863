// Prolog and epilog: the XML declaration, the document type declaration
// with the declarations of its internal subset, and what may stand around
// the document element. External subsets and parameter entities are never
// read; after a parameter entity reference declarations are skipped.
#include <cstdlib>
#include <cstring>

#include "common/xmlparse/XmlParserRecord.h"

namespace {

const size_t c_InitGroupSize = 32;
const size_t c_InitDefaultAtts = 8;

// A literal's text without its quotes, converted into pool and kept.
const XML_Char* storeLiteral(STRING_POOL* pool, const ENCODING* enc, const char* s,
                             const char* next) {
    const int m = enc->minBytesPerChar;
    const XML_Char* text = poolStoreString(pool, enc, s + m, next - m);
    if (text) poolFinish(pool);
    return text;
}

void normalizePublicId(XML_Char* publicId) {
    XML_Char* p = publicId;
    for (XML_Char* s = publicId; *s; s++) {
        switch (*s) {
            case 0x20:
            case 0xD:
            case 0xA:
                if (p != publicId && p[-1] != 0x20) *p++ = 0x20;
                break;
            default:
                *p++ = *s;
        }
    }
    if (p != publicId && p[-1] == 0x20) --p;
    *p = 0;
}

// A public identifier literal, checked and normalised; null in *text when
// nothing is to be kept.
XML_Error publicIdLiteral(XML_Parser parser, STRING_POOL* pool, const char* s, const char* next,
                          bool keep, const XML_Char** text) {
    const ENCODING* enc = parser->encoding;
    if (!enc->isPublicId(enc, s, next, &parser->eventPtr)) return XML_ERROR_SYNTAX;
    *text = nullptr;
    if (!keep) return XML_ERROR_NONE;
    const int m = enc->minBytesPerChar;
    XML_Char* tem = poolStoreString(pool, enc, s + m, next - m);
    if (!tem) return XML_ERROR_NO_MEMORY;
    normalizePublicId(tem);
    poolFinish(pool);
    *text = tem;
    return XML_ERROR_NONE;
}

int defineAttribute(ELEMENT_TYPE* type, ATTRIBUTE_ID* attId, int isCdata, const XML_Char* value) {
    if (type->nDefaultAtts == type->allocDefaultAtts) {
        size_t count = type->allocDefaultAtts ? type->allocDefaultAtts : c_InitDefaultAtts / 2;
        if (count > SIZE_MAX / 2 / sizeof(DEFAULT_ATTRIBUTE)) return 0;
        count *= 2;
        DEFAULT_ATTRIBUTE* atts = static_cast<DEFAULT_ATTRIBUTE*>(
            realloc(type->defaultAtts, count * sizeof(DEFAULT_ATTRIBUTE)));
        if (!atts) return 0;
        type->defaultAtts = atts;
        type->allocDefaultAtts = count;
    }
    DEFAULT_ATTRIBUTE* att = type->defaultAtts + type->nDefaultAtts;
    att->id = attId;
    att->value = value;
    att->isCdata = static_cast<char>(isCdata);
    if (!isCdata) attId->maybeTokenized = 1;
    type->nDefaultAtts += 1;
    return 1;
}

// The replacement text of an internal entity, collected in the DTD's pool.
XML_Error storeEntityValue(XML_Parser parser, const char* ptr, const char* end) {
    const ENCODING* enc = parser->encoding;
    STRING_POOL* pool = &parser->dtd.pool;
    if (!pool->ptr && !poolGrow(pool)) return XML_ERROR_NO_MEMORY;
    for (;;) {
        const char* next = ptr;
        int tok = enc->literalScanners[XML_ENTITY_VALUE_LITERAL](enc, ptr, end, &next);
        switch (tok) {
            case XML_TOKEN_NONE:
                if (parser->declEntity) {
                    parser->declEntity->textPtr = pool->start;
                    parser->declEntity->textLen = poolLength(pool);
                    poolFinish(pool);
                } else {
                    poolDiscard(pool);
                }
                return XML_ERROR_NONE;
            case XML_TOKEN_PARAM_ENTITY_REF:
                parser->eventPtr = ptr;
                return XML_ERROR_SYNTAX;
            case XML_TOKEN_ENTITY_REF:
            case XML_TOKEN_DATA_CHARS:
                if (!poolAppend(pool, enc, ptr, next)) return XML_ERROR_NO_MEMORY;
                break;
            case XML_TOKEN_TRAILING_CR:
                next = ptr + enc->minBytesPerChar;
                // fall through
            case XML_TOKEN_DATA_NEWLINE:
                if (!poolAppendChar(pool, 0xA)) return XML_ERROR_NO_MEMORY;
                break;
            case XML_TOKEN_CHAR_REF: {
                int n = enc->charRefNumber(enc, ptr);
                char buf[4];
                int len = n < 0 ? 0 : XmlUtf8Encode(n, buf);
                if (len == 0) {
                    parser->eventPtr = ptr;
                    return XML_ERROR_BAD_CHAR_REF;
                }
                if (!poolAppendN(pool, buf, static_cast<size_t>(len))) return XML_ERROR_NO_MEMORY;
                break;
            }
            case XML_TOKEN_INVALID:
                parser->eventPtr = next;
                return XML_ERROR_INVALID_TOKEN;
            default:
                parser->eventPtr = ptr;
                return XML_ERROR_INVALID_TOKEN;
        }
        ptr = next;
    }
}

XML_Error generalEntityName(XML_Parser parser, const char* s, const char* next) {
    const ENCODING* enc = parser->encoding;
    DTD* dtd = &parser->dtd;
    parser->declEntity = nullptr;
    if (enc->predefinedEntityName(enc, s, next)) return XML_ERROR_NONE;
    const XML_Char* name = poolStoreString(&dtd->pool, enc, s, next);
    if (!name) return XML_ERROR_NO_MEMORY;
    if (!dtd->complete) {
        poolDiscard(&dtd->pool);
        return XML_ERROR_NONE;
    }
    ENTITY* entity =
        reinterpret_cast<ENTITY*>(hashTableLookup(&dtd->generalEntities, name, sizeof(ENTITY)));
    if (!entity) return XML_ERROR_NO_MEMORY;
    if (entity->name != name) {
        poolDiscard(&dtd->pool);  // the first declaration counts
        return XML_ERROR_NONE;
    }
    poolFinish(&dtd->pool);
    parser->declEntity = entity;
    return XML_ERROR_NONE;
}

XML_Error attlistElementName(XML_Parser parser, const char* s, const char* next) {
    DTD* dtd = &parser->dtd;
    const XML_Char* name = poolStoreString(&dtd->pool, parser->encoding, s, next);
    if (!name) return XML_ERROR_NO_MEMORY;
    ELEMENT_TYPE* type = reinterpret_cast<ELEMENT_TYPE*>(
        hashTableLookup(&dtd->elementTypes, name, sizeof(ELEMENT_TYPE)));
    if (!type) return XML_ERROR_NO_MEMORY;
    parser->declElementType = type;
    if (type->name != name) {
        poolDiscard(&dtd->pool);
        return XML_ERROR_NONE;
    }
    poolFinish(&dtd->pool);
    return setElementTypePrefix(parser, type) ? XML_ERROR_NONE : XML_ERROR_NO_MEMORY;
}

XML_Error attributeDefault(XML_Parser parser, const char* s, const char* next) {
    const int m = parser->encoding->minBytesPerChar;
    DTD* dtd = &parser->dtd;
    XML_Error result = storeAttributeValue(parser, parser->encoding, parser->declAttributeIsCdata,
                                           s + m, next - m, &dtd->pool);
    if (result) return result;
    const XML_Char* value = dtd->pool.start;
    poolFinish(&dtd->pool);
    if (dtd->complete && !defineAttribute(parser->declElementType, parser->declAttributeId,
                                          parser->declAttributeIsCdata, value))
        return XML_ERROR_NO_MEMORY;
    return XML_ERROR_NONE;
}

XML_Error notationSystemId(XML_Parser parser, const char* s, const char* next) {
    STRING_POOL* pool = &parser->tempPool;
    if (parser->declNotationName && parser->notationDeclHandler) {
        const XML_Char* systemId = storeLiteral(pool, parser->encoding, s, next);
        if (!systemId) return XML_ERROR_NO_MEMORY;
        parser->eventPtr = parser->eventEndPtr = s;
        parser->notationDeclHandler(parser->handlerArg, parser->declNotationName, parser->dtd.base,
                                    systemId, parser->declNotationPublicId);
    }
    poolClear(pool);
    return XML_ERROR_NONE;
}

XML_Error notationNoSystemId(XML_Parser parser, const char* s) {
    if (parser->declNotationPublicId && parser->notationDeclHandler) {
        parser->eventPtr = parser->eventEndPtr = s;
        parser->notationDeclHandler(parser->handlerArg, parser->declNotationName, parser->dtd.base,
                                    nullptr, parser->declNotationPublicId);
    }
    poolClear(&parser->tempPool);
    return XML_ERROR_NONE;
}

XML_Error entityNotationName(XML_Parser parser, const char* s, const char* next) {
    ENTITY* entity = parser->declEntity;
    if (!entity) return XML_ERROR_NONE;
    entity->notation = poolStoreString(&parser->dtd.pool, parser->encoding, s, next);
    if (!entity->notation) return XML_ERROR_NO_MEMORY;
    poolFinish(&parser->dtd.pool);
    if (parser->unparsedEntityDeclHandler) {
        parser->eventPtr = parser->eventEndPtr = s;
        parser->unparsedEntityDeclHandler(parser->handlerArg, entity->name, entity->base,
                                          entity->systemId, entity->publicId, entity->notation);
    }
    return XML_ERROR_NONE;
}

// The external subset and parameter entity references are never read; the
// not-standalone handler may refuse the document.
XML_Error notStandalone(XML_Parser parser) {
    if (!parser->dtd.standalone && parser->notStandaloneHandler &&
        !parser->notStandaloneHandler(parser->handlerArg))
        return XML_ERROR_NOT_STANDALONE;
    return XML_ERROR_NONE;
}

XML_Error groupOpen(XML_Parser parser) {
    const size_t level = parser->prologState.level;
    if (parser->groupSize <= level) {
        size_t size = parser->groupSize ? parser->groupSize : c_InitGroupSize / 2;
        do {
            if (size > SIZE_MAX / 2) return XML_ERROR_NO_MEMORY;
            size *= 2;
        } while (size <= level);
        char* mem = static_cast<char*>(realloc(parser->groupConnector, size));
        if (!mem) return XML_ERROR_NO_MEMORY;
        parser->groupConnector = mem;
        parser->groupSize = size;
    }
    parser->groupConnector[level] = 0;
    return XML_ERROR_NONE;
}

// A choice or sequence separator: one group uses only one kind.
XML_Error groupConnector(XML_Parser parser, const char* s, char connector, char other) {
    char* c = &parser->groupConnector[parser->prologState.level];
    if (*c == other) {
        parser->eventPtr = s;
        return XML_ERROR_SYNTAX;
    }
    *c = connector;
    return XML_ERROR_NONE;
}

XML_Error roleNone(XML_Parser parser, int tok, const char* s, const char* next) {
    if (tok != XML_TOKEN_PI && tok != XML_TOKEN_COMMENT) return XML_ERROR_NONE;
    parser->eventPtr = s;
    parser->eventEndPtr = next;
    int ok = tok == XML_TOKEN_PI ? reportProcessingInstruction(parser, parser->encoding, s, next)
                                 : reportComment(parser, parser->encoding, s, next);
    return ok ? XML_ERROR_NONE : XML_ERROR_NO_MEMORY;
}

XML_Error roleError(XML_Parser parser, int tok, const char* s) {
    parser->eventPtr = s;
    if (tok == XML_TOKEN_XML_DECL) return XML_ERROR_MISPLACED_XML_PI;
    if (tok == XML_TOKEN_PARAM_ENTITY_REF) return XML_ERROR_PARAM_ENTITY_REF;
    return XML_ERROR_SYNTAX;
}

XML_Error declarationRole(XML_Parser parser, int role, const char* s, const char* next) {
    DTD* dtd = &parser->dtd;
    switch (role) {
        case PROLOG_ROLE_ENTITY_VALUE: {
            const int m = parser->encoding->minBytesPerChar;
            return storeEntityValue(parser, s + m, next - m);
        }
        case PROLOG_ROLE_ENTITY_SYSTEM_ID:
            if (parser->declEntity) {
                parser->declEntity->systemId = storeLiteral(&dtd->pool, parser->encoding, s, next);
                if (!parser->declEntity->systemId) return XML_ERROR_NO_MEMORY;
                parser->declEntity->base = dtd->base;
            }
            return XML_ERROR_NONE;
        case PROLOG_ROLE_ENTITY_NOTATION_NAME:
            return entityNotationName(parser, s, next);
        case PROLOG_ROLE_NOTATION_NAME:
            parser->declNotationName = parser->declNotationPublicId = nullptr;
            if (parser->notationDeclHandler) {
                parser->declNotationName =
                    poolStoreString(&parser->tempPool, parser->encoding, s, next);
                if (!parser->declNotationName) return XML_ERROR_NO_MEMORY;
                poolFinish(&parser->tempPool);
            }
            return XML_ERROR_NONE;
        case PROLOG_ROLE_NOTATION_PUBLIC_ID:
            return publicIdLiteral(parser, &parser->tempPool, s, next,
                                   parser->declNotationName != nullptr,
                                   &parser->declNotationPublicId);
        case PROLOG_ROLE_NOTATION_SYSTEM_ID:
            return notationSystemId(parser, s, next);
        case PROLOG_ROLE_NOTATION_NO_SYSTEM_ID:
            return notationNoSystemId(parser, s);
        case PROLOG_ROLE_ATTLIST_ELEMENT_NAME:
            return attlistElementName(parser, s, next);
        case PROLOG_ROLE_ATTRIBUTE_NAME:
            parser->declAttributeId = getAttributeId(parser, parser->encoding, s, next);
            if (!parser->declAttributeId) return XML_ERROR_NO_MEMORY;
            parser->declAttributeIsCdata = 0;
            return XML_ERROR_NONE;
        case PROLOG_ROLE_ATTRIBUTE_TYPE_CDATA:
            parser->declAttributeIsCdata = 1;
            return XML_ERROR_NONE;
        case PROLOG_ROLE_IMPLIED_ATTRIBUTE_VALUE:
        case PROLOG_ROLE_REQUIRED_ATTRIBUTE_VALUE:
            if (dtd->complete && !defineAttribute(parser->declElementType, parser->declAttributeId,
                                                  parser->declAttributeIsCdata, nullptr))
                return XML_ERROR_NO_MEMORY;
            return XML_ERROR_NONE;
        case PROLOG_ROLE_DEFAULT_ATTRIBUTE_VALUE:
        case PROLOG_ROLE_FIXED_ATTRIBUTE_VALUE:
            return attributeDefault(parser, s, next);
        case PROLOG_ROLE_GROUP_OPEN:
            return groupOpen(parser);
        case PROLOG_ROLE_GROUP_CHOICE:
            return groupConnector(parser, s, '|', ',');
        case PROLOG_ROLE_GROUP_SEQUENCE:
            return groupConnector(parser, s, ',', '|');
    }
    return XML_ERROR_NONE;
}

// Acts on the role of one prolog token.
XML_Error prologRole(XML_Parser parser, int tok, int role, const char* s, const char* next) {
    DTD* dtd = &parser->dtd;
    switch (role) {
        case PROLOG_ROLE_ERROR:
            return roleError(parser, tok, s);
        case PROLOG_ROLE_NONE:
            return roleNone(parser, tok, s, next);
        case PROLOG_ROLE_XML_DECL:
            return processXmlDecl(parser, 0, s, next);
        case PROLOG_ROLE_DOCTYPE_SYSTEM_ID: {
            XML_Error result = notStandalone(parser);
            if (result) return result;
            parser->hadExternalDoctype = 1;
            return XML_ERROR_NONE;
        }
        case PROLOG_ROLE_DOCTYPE_PUBLIC_ID:
        case PROLOG_ROLE_ENTITY_PUBLIC_ID: {
            const XML_Char* text = nullptr;
            XML_Error result =
                publicIdLiteral(parser, &dtd->pool, s, next, parser->declEntity != nullptr, &text);
            if (!result && parser->declEntity) parser->declEntity->publicId = text;
            return result;
        }
        case PROLOG_ROLE_GENERAL_ENTITY_NAME:
            return generalEntityName(parser, s, next);
        case PROLOG_ROLE_PARAM_ENTITY_NAME:
            parser->declEntity = nullptr;
            return XML_ERROR_NONE;
        case PROLOG_ROLE_PARAM_ENTITY_REF: {
            XML_Error result = notStandalone(parser);
            if (result) return result;
            dtd->complete = 0;
            return XML_ERROR_NONE;
        }
    }
    return declarationRole(parser, role, s, next);
}

// The kinds that end or cut the prolog's text.
XML_Error prologEnd(XML_Parser parser, int tok, const char* s, const char* next) {
    switch (tok) {
        case XML_TOKEN_INVALID:
            parser->eventPtr = next;
            return XML_ERROR_INVALID_TOKEN;
        case XML_TOKEN_PARTIAL:
            return XML_ERROR_UNCLOSED_TOKEN;
        case XML_TOKEN_PARTIAL_CHAR:
            return XML_ERROR_PARTIAL_CHAR;
        case XML_TOKEN_TRAILING_CR:
            parser->eventPtr = s + parser->encoding->minBytesPerChar;
            return XML_ERROR_NO_ELEMENTS;
    }
    return XML_ERROR_NO_ELEMENTS;
}

}  // namespace

XML_Error prologProcessor(XML_Parser parser, const char* s, const char* end, const char** nextPtr) {
    for (;;) {
        const char* next = s;
        parser->eventPtr = s;
        const ENCODING* scanEnc = parser->encoding;
        int tok = scanEnc->scanners[XML_PROLOG_STATE](scanEnc, s, end, &next);
        if (tok <= 0) {
            if (nextPtr && tok != XML_TOKEN_INVALID) {
                *nextPtr = s;
                return XML_ERROR_NONE;
            }
            return prologEnd(parser, tok, s, next);
        }
        // The first scan may have replaced the start-up record.
        const ENCODING* enc = parser->encoding;
        int role = XmlTokenRole(&parser->prologState, tok, s, next, enc);
        if (role == PROLOG_ROLE_INSTANCE_START) {
            parser->processor = contentProcessor;
            if (parser->hadExternalDoctype) parser->dtd.complete = 0;
            return contentProcessor(parser, s, end, nextPtr);
        }
        XML_Error result = prologRole(parser, tok, role, s, next);
        if (result) return result;
        if (parser->defaultHandler && tok != XML_TOKEN_PI && tok != XML_TOKEN_XML_DECL &&
            tok != XML_TOKEN_COMMENT && tok != XML_TOKEN_BOM) {
            parser->eventPtr = s;
            parser->eventEndPtr = next;
            reportDefault(parser, parser->encoding, s, next);
        }
        s = next;
    }
}

XML_Error epilogProcessor(XML_Parser parser, const char* s, const char* end, const char** nextPtr) {
    parser->processor = epilogProcessor;
    parser->eventPtr = s;
    for (;;) {
        const ENCODING* enc = parser->encoding;
        const char* next = s;
        int tok = enc->scanners[XML_PROLOG_STATE](enc, s, end, &next);
        parser->eventEndPtr = next;
        switch (tok) {
            case XML_TOKEN_TRAILING_CR:
                // The carriage return alone: in UTF-16 an odd byte may follow it.
                next = s + enc->minBytesPerChar;
                parser->eventEndPtr = next;
                if (parser->defaultHandler) reportDefault(parser, enc, s, next);
                break;
            case XML_TOKEN_NONE:
                if (nextPtr) *nextPtr = end;
                return XML_ERROR_NONE;
            case XML_TOKEN_PROLOG_S:
                if (parser->defaultHandler) reportDefault(parser, enc, s, next);
                break;
            case XML_TOKEN_PI:
                if (!reportProcessingInstruction(parser, enc, s, next)) return XML_ERROR_NO_MEMORY;
                break;
            case XML_TOKEN_COMMENT:
                if (!reportComment(parser, enc, s, next)) return XML_ERROR_NO_MEMORY;
                break;
            case XML_TOKEN_INVALID:
                parser->eventPtr = next;
                return XML_ERROR_INVALID_TOKEN;
            case XML_TOKEN_PARTIAL:
            case XML_TOKEN_PARTIAL_CHAR:
                if (nextPtr) {
                    *nextPtr = s;
                    return XML_ERROR_NONE;
                }
                return tok == XML_TOKEN_PARTIAL ? XML_ERROR_UNCLOSED_TOKEN : XML_ERROR_PARTIAL_CHAR;
            default:
                return XML_ERROR_JUNK_AFTER_DOC_ELEMENT;
        }
        parser->eventPtr = s = next;
    }
}

ATTRIBUTE_ID* getAttributeId(XML_Parser parser, const ENCODING* enc, const char* start,
                             const char* end) {
    DTD* dtd = &parser->dtd;
    if (!poolAppendChar(&dtd->pool, 0)) return nullptr;
    XML_Char* name = poolStoreString(&dtd->pool, enc, start, end);
    if (!name) return nullptr;
    ++name;  // after the mark character
    ATTRIBUTE_ID* id = reinterpret_cast<ATTRIBUTE_ID*>(
        hashTableLookup(&dtd->attributeIds, name, sizeof(ATTRIBUTE_ID)));
    if (!id) return nullptr;
    if (id->name != name) {
        poolDiscard(&dtd->pool);
        return id;
    }
    poolFinish(&dtd->pool);
    if (!parser->ns) return id;
    if (strncmp(name, "xmlns", 5) == 0 && (name[5] == 0 || name[5] == ':')) {
        if (name[5] == 0)
            id->prefix = &dtd->defaultPrefix;
        else
            id->prefix = reinterpret_cast<PREFIX*>(
                hashTableLookup(&dtd->prefixes, name + 6, sizeof(PREFIX)));
        if (!id->prefix) return nullptr;
        id->xmlns = 1;
        return id;
    }
    if (const XML_Char* colon = strchr(name, ':')) {
        STRING_POOL* pool = &dtd->pool;
        if (!poolAppendN(pool, name, static_cast<size_t>(colon - name)) || !poolAppendChar(pool, 0))
            return nullptr;
        id->prefix =
            reinterpret_cast<PREFIX*>(hashTableLookup(&dtd->prefixes, pool->start, sizeof(PREFIX)));
        if (!id->prefix) return nullptr;
        if (id->prefix->name == pool->start)
            poolFinish(pool);
        else
            poolDiscard(pool);
    }
    return id;
}

int setElementTypePrefix(XML_Parser parser, ELEMENT_TYPE* elementType) {
    const XML_Char* colon = strchr(elementType->name, ':');
    if (!colon) return 1;
    STRING_POOL* pool = &parser->dtd.pool;
    if (!poolAppendN(pool, elementType->name, static_cast<size_t>(colon - elementType->name)) ||
        !poolAppendChar(pool, 0))
        return 0;
    PREFIX* prefix = reinterpret_cast<PREFIX*>(
        hashTableLookup(&parser->dtd.prefixes, pool->start, sizeof(PREFIX)));
    if (!prefix) return 0;
    if (prefix->name == pool->start)
        poolFinish(pool);
    else
        poolDiscard(pool);
    elementType->prefix = prefix;
    return 1;
}
