// Attributes of a start tag: duplicates, normalisation by declared type,
// defaults from attribute-list declarations, and namespace expansion.
#include <cstdlib>
#include <cstring>

#include "common/xmlparse/XmlParserRecord.h"

namespace {

XML_Error appendAttributeValue(XML_Parser parser, const ENCODING* enc, int isCdata, const char* ptr,
                               const char* end, STRING_POOL* pool);

// Sets the parser's event pointer when the text is in its own encoding
// (inside replacement text the position stays at the reference).
XML_Error failAt(XML_Parser parser, const ENCODING* enc, const char* at, XML_Error code) {
    if (enc == parser->encoding) parser->eventPtr = at;
    return code;
}

// Appends replacement text (internal UTF-8) to the value being built.
XML_Error expandInValue(XML_Parser parser, ENTITY* entity, int isCdata, const char* text,
                        size_t len, STRING_POOL* pool) {
    if (!mayExpand(parser, len)) return XML_ERROR_RECURSIVE_ENTITY_REF;
    parser->entityDepth++;
    if (entity) entity->open = 1;
    XML_Error result =
        appendAttributeValue(parser, parser->internalEncoding, isCdata, text, text + len, pool);
    if (entity) entity->open = 0;
    parser->entityDepth--;
    return result;
}

// A hook's text in an attribute value: appended as it stands, or parsed
// with CDATA rules whatever the attribute's type.
XML_Error useHookTextInValue(XML_Parser parser, void* context, bool parse, const XML_Char* text,
                             size_t len) {
    STRING_POOL* pool = static_cast<STRING_POOL*>(context);
    if (parse) return expandInValue(parser, nullptr, 1, text, len, pool);
    return poolAppendN(pool, text, len) ? XML_ERROR_NONE : XML_ERROR_NO_MEMORY;
}

XML_Error entityRefInValue(XML_Parser parser, const ENCODING* enc, int isCdata, const char* ptr,
                           const char* next, STRING_POOL* pool) {
    const int m = enc->minBytesPerChar;
    const char* nameStart = ptr + m;
    const char* nameEnd = next - m;
    if (parser->entityRefHandler) {
        bool handled = false;
        XML_Error result = askEntityRefHook(parser, 1, &parser->temp2Pool, enc, nameStart, nameEnd,
                                            useHookTextInValue, pool, &handled);
        if (result || handled) return result;
    }
    if (int ch = enc->predefinedEntityName(enc, nameStart, nameEnd)) {
        if (!poolAppendChar(pool, static_cast<XML_Char>(ch))) return XML_ERROR_NO_MEMORY;
        return XML_ERROR_NONE;
    }
    const XML_Char* name = poolStoreString(&parser->temp2Pool, enc, nameStart, nameEnd);
    if (!name) return XML_ERROR_NO_MEMORY;
    ENTITY* entity =
        reinterpret_cast<ENTITY*>(hashTableLookup(&parser->dtd.generalEntities, name, 0));
    poolDiscard(&parser->temp2Pool);
    if (!entity) {
        if (parser->dtd.complete) return failAt(parser, enc, ptr, XML_ERROR_UNDEFINED_ENTITY);
        return XML_ERROR_NONE;
    }
    if (entity->open) return failAt(parser, enc, ptr, XML_ERROR_RECURSIVE_ENTITY_REF);
    if (entity->notation) return failAt(parser, enc, ptr, XML_ERROR_BINARY_ENTITY_REF);
    if (!entity->textPtr) return failAt(parser, enc, ptr, XML_ERROR_ATTRIBUTE_EXTERNAL_ENTITY_REF);
    XML_Error result =
        expandInValue(parser, entity, isCdata, entity->textPtr, entity->textLen, pool);
    if (result == XML_ERROR_RECURSIVE_ENTITY_REF) return failAt(parser, enc, ptr, result);
    return result;
}

// A space, except that tokenized values collapse runs and drop leading space.
bool appendSpace(STRING_POOL* pool, int isCdata) {
    if (!isCdata && (poolLength(pool) == 0 || poolLastChar(pool) == 0x20)) return true;
    return poolAppendChar(pool, 0x20) != 0;
}

XML_Error appendCharRef(XML_Parser parser, const ENCODING* enc, int isCdata, const char* ptr,
                        STRING_POOL* pool) {
    int n = enc->charRefNumber(enc, ptr);
    char buf[4];
    int len = n < 0 ? 0 : XmlUtf8Encode(n, buf);
    if (len == 0) return failAt(parser, enc, ptr, XML_ERROR_BAD_CHAR_REF);
    if (!isCdata && n == 0x20 && (poolLength(pool) == 0 || poolLastChar(pool) == 0x20))
        return XML_ERROR_NONE;
    if (!poolAppendN(pool, buf, static_cast<size_t>(len))) return XML_ERROR_NO_MEMORY;
    return XML_ERROR_NONE;
}

XML_Error appendAttributeValue(XML_Parser parser, const ENCODING* enc, int isCdata, const char* ptr,
                               const char* end, STRING_POOL* pool) {
    for (;;) {
        const char* next = ptr;
        int tok = enc->literalScanners[XML_ATTRIBUTE_VALUE_LITERAL](enc, ptr, end, &next);
        XML_Error result = XML_ERROR_NONE;
        switch (tok) {
            case XML_TOKEN_NONE:
                return XML_ERROR_NONE;
            case XML_TOKEN_INVALID:
                return failAt(parser, enc, next, XML_ERROR_INVALID_TOKEN);
            case XML_TOKEN_PARTIAL:
            case XML_TOKEN_PARTIAL_CHAR:
                return failAt(parser, enc, ptr, XML_ERROR_INVALID_TOKEN);
            case XML_TOKEN_CHAR_REF:
                result = appendCharRef(parser, enc, isCdata, ptr, pool);
                break;
            case XML_TOKEN_DATA_CHARS:
                if (!poolAppend(pool, enc, ptr, next)) return XML_ERROR_NO_MEMORY;
                break;
            case XML_TOKEN_TRAILING_CR:
                next = ptr + enc->minBytesPerChar;
                if (!appendSpace(pool, isCdata)) return XML_ERROR_NO_MEMORY;
                break;
            case XML_TOKEN_DATA_NEWLINE:
            case XML_TOKEN_ATTRIBUTE_VALUE_S:
                if (!appendSpace(pool, isCdata)) return XML_ERROR_NO_MEMORY;
                break;
            case XML_TOKEN_ENTITY_REF:
                result = entityRefInValue(parser, enc, isCdata, ptr, next, pool);
                break;
            default:
                return failAt(parser, enc, ptr, XML_ERROR_INVALID_TOKEN);
        }
        if (result) return result;
        ptr = next;
    }
}

// Room in atts for count attributes and in appAtts for their names and
// values and the closing null; false when memory runs out.
bool reserveAtts(XML_Parser parser, size_t count) {
    if (count <= parser->attsSize) return true;
    if (count > SIZE_MAX / 2 - 16) return false;
    const size_t size = count + 16;
    if (size > SIZE_MAX / sizeof(ATTRIBUTE) || size > (SIZE_MAX / sizeof(XML_Char*) - 1) / 2)
        return false;
    ATTRIBUTE* atts = static_cast<ATTRIBUTE*>(realloc(parser->atts, size * sizeof(ATTRIBUTE)));
    if (!atts) return false;
    parser->atts = atts;
    const XML_Char** appAtts = static_cast<const XML_Char**>(
        realloc(parser->appAtts, (2 * size + 1) * sizeof(const XML_Char*)));
    if (!appAtts) return false;
    parser->appAtts = appAtts;
    parser->attsSize = size;
    return true;
}

ELEMENT_TYPE* elementTypeOf(XML_Parser parser, const XML_Char* name) {
    DTD* dtd = &parser->dtd;
    ELEMENT_TYPE* type =
        reinterpret_cast<ELEMENT_TYPE*>(hashTableLookup(&dtd->elementTypes, name, 0));
    if (type) return type;
    const XML_Char* copy = poolCopyString(&dtd->pool, name);
    if (!copy) return nullptr;
    type = reinterpret_cast<ELEMENT_TYPE*>(
        hashTableLookup(&dtd->elementTypes, copy, sizeof(ELEMENT_TYPE)));
    if (!type) return nullptr;
    if (parser->ns && !setElementTypePrefix(parser, type)) return nullptr;
    return type;
}

// Whether an attribute of this id is normalised as CDATA: the first
// declaration for the element decides for a tokenized-looking id.
int isCdataFor(const ELEMENT_TYPE* type, const ATTRIBUTE_ID* id) {
    if (!id->maybeTokenized || !type) return 1;
    for (size_t j = 0; j < type->nDefaultAtts; j++) {
        if (type->defaultAtts[j].id == id) return type->defaultAtts[j].isCdata;
    }
    return 1;
}

// The value of one specified attribute into tempPool; with a name it goes
// into *value, without one it is dropped.
XML_Error attributeValue(XML_Parser parser, const ENCODING* enc, const ATTRIBUTE& att,
                         const ELEMENT_TYPE* type, const ATTRIBUTE_ID* id, bool keep,
                         const XML_Char** value) {
    STRING_POOL* pool = &parser->tempPool;
    if (!att.normalized) {
        XML_Error result = storeAttributeValue(parser, enc, isCdataFor(type, id), att.valuePtr,
                                               att.valueEnd, pool);
        if (result) return result;
        if (!keep) {
            poolDiscard(pool);
            return XML_ERROR_NONE;
        }
        *value = pool->start;
        poolFinish(pool);
        return XML_ERROR_NONE;
    }
    if (!keep) return XML_ERROR_NONE;
    *value = poolStoreString(pool, enc, att.valuePtr, att.valueEnd);
    if (!*value) return XML_ERROR_NO_MEMORY;
    poolFinish(pool);
    return XML_ERROR_NONE;
}

// The id of the i-th specified attribute of a tag of the type: the one the
// last such tag had at i when the names agree (text already in UTF-8 is
// compared as it stands), else the table's.
ATTRIBUTE_ID* specifiedId(XML_Parser parser, const ENCODING* enc, ELEMENT_TYPE* type, size_t i,
                          const ATTRIBUTE& att) {
    if (!type || i >= c_RecentAttributeIds || !enc->isUtf8)
        return getAttributeId(parser, enc, att.name, att.nameEnd);
    ATTRIBUTE_ID* id = type->recentIds[i];
    const size_t len = static_cast<size_t>(att.nameEnd - att.name);
    if (id && strncmp(id->name, att.name, len) == 0 && id->name[len] == 0) return id;
    id = getAttributeId(parser, enc, att.name, att.nameEnd);
    type->recentIds[i] = id;
    return id;
}

// The specified attributes in document order; *nPrefixes counts those whose
// prefixed names wait for expansion.
XML_Error specifiedAtts(XML_Parser parser, const ENCODING* enc, size_t n, ELEMENT_TYPE* type,
                        TAG_NAME* tagNamePtr, BINDING** bindingsPtr, size_t* attIndex,
                        size_t* nPrefixes) {
    const XML_Char** appAtts = parser->appAtts;
    for (size_t i = 0; i < n; i++) {
        const ATTRIBUTE& att = parser->atts[i];
        ATTRIBUTE_ID* id = specifiedId(parser, enc, type, i, att);
        if (!id) return XML_ERROR_NO_MEMORY;
        if (id->name[-1]) return failAt(parser, enc, att.name, XML_ERROR_DUPLICATE_ATTRIBUTE);
        id->name[-1] = 1;
        appAtts[(*attIndex)++] = id->name;
        XML_Error result =
            attributeValue(parser, enc, att, type, id, tagNamePtr != nullptr, &appAtts[*attIndex]);
        if (result) return result;
        if (tagNamePtr && id->prefix) {
            if (id->xmlns) {
                // A namespace declaration leaves the array again.
                if (!addBinding(parser, id->prefix, id, appAtts[*attIndex], bindingsPtr))
                    return XML_ERROR_NO_MEMORY;
                --*attIndex;
            } else {
                ++*attIndex;
                ++*nPrefixes;
                id->name[-1] = 2;
            }
        } else {
            ++*attIndex;
        }
    }
    return XML_ERROR_NONE;
}

// Defaults of the element type for attributes the tag did not specify.
XML_Error defaultAtts(XML_Parser parser, const ELEMENT_TYPE* type, BINDING** bindingsPtr,
                      size_t* attIndex, size_t* nPrefixes) {
    const XML_Char** appAtts = parser->appAtts;
    for (size_t j = 0; j < type->nDefaultAtts; j++) {
        const DEFAULT_ATTRIBUTE& da = type->defaultAtts[j];
        if (da.id->name[-1] || !da.value) continue;
        if (da.id->prefix && da.id->xmlns) {
            if (!addBinding(parser, da.id->prefix, da.id, da.value, bindingsPtr))
                return XML_ERROR_NO_MEMORY;
            da.id->name[-1] = 1;
            continue;
        }
        if (da.id->prefix) {
            da.id->name[-1] = 2;
            ++*nPrefixes;
        } else {
            da.id->name[-1] = 1;
        }
        appAtts[(*attIndex)++] = da.id->name;
        appAtts[(*attIndex)++] = da.value;
    }
    return XML_ERROR_NONE;
}

// Prefixed attribute names become namespace name, separator and local part;
// every mark goes back to 0.
XML_Error expandPrefixedAtts(XML_Parser parser, size_t attIndex) {
    const XML_Char** appAtts = parser->appAtts;
    STRING_POOL* pool = &parser->tempPool;
    for (size_t i = 0; i < attIndex; i += 2) {
        XML_Char* name = const_cast<XML_Char*>(appAtts[i]);
        const bool prefixed = name[-1] == 2;
        name[-1] = 0;
        if (!prefixed) continue;
        const ATTRIBUTE_ID* id = reinterpret_cast<const ATTRIBUTE_ID*>(
            hashTableLookup(&parser->dtd.attributeIds, name, 0));
        const BINDING* b = id && id->prefix ? id->prefix->binding : nullptr;
        if (!b) continue;
        const XML_Char* local = strchr(name, ':');
        local = local ? local + 1 : name;
        if (!poolAppendN(pool, b->uri, b->uriLen) || !poolAppendString(pool, local) ||
            !poolAppendChar(pool, 0))
            return XML_ERROR_NO_MEMORY;
        appAtts[i] = pool->start;
        poolFinish(pool);
    }
    return XML_ERROR_NONE;
}

// The element name under namespaces: namespace name, separator and local
// part, built after the binding's uri.
XML_Error qualifyElementName(XML_Parser parser, const ELEMENT_TYPE* type, TAG_NAME* name) {
    BINDING* binding;
    const XML_Char* localPart;
    if (type->prefix) {
        binding = type->prefix->binding;
        if (!binding) return XML_ERROR_NONE;
        localPart = strchr(name->str, ':');
        if (!localPart) return XML_ERROR_NONE;
        localPart++;
    } else if (parser->dtd.defaultPrefix.binding) {
        binding = parser->dtd.defaultPrefix.binding;
        localPart = name->str;
    } else {
        return XML_ERROR_NONE;
    }
    const size_t localLen = strlen(localPart) + 1;
    if (binding->uriLen > SIZE_MAX - localLen) return XML_ERROR_NO_MEMORY;
    const size_t need = binding->uriLen + localLen;
    if (need > binding->uriAlloc) {
        size_t size = binding->uriAlloc ? binding->uriAlloc : need;
        while (size < need) {
            if (size > SIZE_MAX / 2) return XML_ERROR_NO_MEMORY;
            size *= 2;
        }
        XML_Char* uri = static_cast<XML_Char*>(realloc(binding->uri, size));
        if (!uri) return XML_ERROR_NO_MEMORY;
        binding->uri = uri;
        binding->uriAlloc = size;
    }
    memcpy(binding->uri + binding->uriLen, localPart, localLen);
    name->localPart = localPart;
    name->uriLen = binding->uriLen;
    name->binding = binding;
    name->str = binding->uri;
    return XML_ERROR_NONE;
}

}  // namespace

XML_Error storeAttributeValue(XML_Parser parser, const ENCODING* enc, int isCdata, const char* ptr,
                              const char* end, STRING_POOL* pool) {
    XML_Error result = appendAttributeValue(parser, enc, isCdata, ptr, end, pool);
    if (result) return result;
    if (!isCdata && poolLength(pool) && poolLastChar(pool) == 0x20) poolChop(pool);
    if (!poolAppendChar(pool, 0)) return XML_ERROR_NO_MEMORY;
    return XML_ERROR_NONE;
}

XML_Error storeAtts(XML_Parser parser, const ENCODING* enc, const char* attStr,
                    const char* attEnd, TAG_NAME* tagNamePtr, BINDING** bindingsPtr) {
    ELEMENT_TYPE* type = nullptr;
    size_t nDefaultAtts = 0;
    if (tagNamePtr) {
        type = elementTypeOf(parser, tagNamePtr->str);
        if (!type) return XML_ERROR_NO_MEMORY;
        nDefaultAtts = type->nDefaultAtts;
    }
    const size_t n = attStr == parser->scannedTag
                         ? parser->scannedAtts
                         : enc->getAtts(enc, attStr, attEnd, parser->attsSize, parser->atts);
    parser->scannedTag = nullptr;
    if (n > SIZE_MAX - nDefaultAtts) return XML_ERROR_NO_MEMORY;
    if (n + nDefaultAtts > parser->attsSize) {
        const size_t oldSize = parser->attsSize;
        if (!reserveAtts(parser, n + nDefaultAtts)) return XML_ERROR_NO_MEMORY;
        if (n > oldSize) enc->getAtts(enc, attStr, attEnd, n, parser->atts);
    }
    size_t attIndex = 0;
    size_t nPrefixes = 0;
    XML_Error result =
        specifiedAtts(parser, enc, n, type, tagNamePtr, bindingsPtr, &attIndex, &nPrefixes);
    if (result) return result;
    parser->nSpecifiedAtts = static_cast<int>(attIndex);
    if (tagNamePtr) {
        result = defaultAtts(parser, type, bindingsPtr, &attIndex, &nPrefixes);
        if (result) return result;
    }
    parser->appAtts[attIndex] = nullptr;
    result = expandPrefixedAtts(parser, attIndex);
    if (result) return result;
    if (!tagNamePtr) return XML_ERROR_NONE;
    for (BINDING* b = *bindingsPtr; b; b = b->nextTagBinding) b->attId->name[-1] = 0;
    return qualifyElementName(parser, type, tagNamePtr);
}
