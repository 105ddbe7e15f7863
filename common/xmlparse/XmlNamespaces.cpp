// Namespace bindings and the context text that hands the bindings in scope
// and the open entities to a parser for an external entity.
#include <cstdlib>
#include <cstring>

#include "common/xmlparse/XmlParserRecord.h"

namespace {

const XML_Char c_ContextSep = 12;  // form feed between items
const size_t c_UriSlack = 24;      // room for a local part after the uri

// The namespace name of a binding: its uri without the separator.
size_t namespaceLength(XML_Parser parser, const BINDING* b) {
    return parser->namespaceSeparator ? b->uriLen - 1 : b->uriLen;
}

bool appendItemSep(STRING_POOL* pool, bool* needSep) {
    bool ok = !*needSep || poolAppendChar(pool, c_ContextSep);
    *needSep = true;
    return ok;
}

// The prefix named [s, e), created when new, with its name kept in the DTD.
PREFIX* prefixNamed(XML_Parser parser, const XML_Char* s, const XML_Char* e) {
    if (s == e) return &parser->dtd.defaultPrefix;
    STRING_POOL* pool = &parser->tempPool;
    if (!poolAppendN(pool, s, static_cast<size_t>(e - s)) || !poolAppendChar(pool, 0))
        return nullptr;
    PREFIX* prefix = reinterpret_cast<PREFIX*>(
        hashTableLookup(&parser->dtd.prefixes, pool->start, sizeof(PREFIX)));
    if (prefix && prefix->name == pool->start) {
        // The key must outlive the scratch text: an equal copy in the DTD.
        prefix->name = poolCopyString(&parser->dtd.pool, prefix->name);
        if (!prefix->name) prefix = nullptr;
    }
    poolDiscard(pool);
    return prefix;
}

int bindInherited(XML_Parser parser, PREFIX* prefix, const XML_Char* s, const XML_Char* e) {
    STRING_POOL* pool = &parser->tempPool;
    if (!poolAppendN(pool, s, static_cast<size_t>(e - s)) || !poolAppendChar(pool, 0)) return 0;
    int ok = addBinding(parser, prefix, nullptr, pool->start, &parser->inheritedBindings);
    poolDiscard(pool);
    return ok;
}

void openEntityNamed(XML_Parser parser, const XML_Char* s, const XML_Char* e) {
    STRING_POOL* pool = &parser->tempPool;
    if (poolAppendN(pool, s, static_cast<size_t>(e - s)) && poolAppendChar(pool, 0)) {
        ENTITY* entity = reinterpret_cast<ENTITY*>(
            hashTableLookup(&parser->dtd.generalEntities, pool->start, 0));
        if (entity) entity->open = 1;
    }
    poolDiscard(pool);
}

}  // namespace

int addBinding(XML_Parser parser, PREFIX* prefix, const ATTRIBUTE_ID* attId, const XML_Char* uri,
               BINDING** bindingsPtr) {
    size_t len = strlen(uri);
    if (parser->namespaceSeparator) len++;
    if (len > SIZE_MAX - c_UriSlack) return 0;
    BINDING* b = parser->freeBindingList;
    if (b) {
        if (len > b->uriAlloc) {
            XML_Char* mem = static_cast<XML_Char*>(realloc(b->uri, len + c_UriSlack));
            if (!mem) return 0;
            b->uri = mem;
            b->uriAlloc = len + c_UriSlack;
        }
        parser->freeBindingList = b->nextTagBinding;
    } else {
        b = static_cast<BINDING*>(malloc(sizeof(BINDING)));
        if (!b) return 0;
        b->uri = static_cast<XML_Char*>(malloc(len + c_UriSlack));
        if (!b->uri) {
            free(b);
            return 0;
        }
        b->uriAlloc = len + c_UriSlack;
    }
    b->uriLen = len;
    memcpy(b->uri, uri, strlen(uri));
    if (parser->namespaceSeparator) b->uri[len - 1] = parser->namespaceSeparator;
    b->prefix = prefix;
    b->attId = attId;
    b->prevPrefixBinding = prefix->binding;
    if (*uri == 0 && prefix == &parser->dtd.defaultPrefix)
        prefix->binding = nullptr;
    else
        prefix->binding = b;
    b->nextTagBinding = *bindingsPtr;
    *bindingsPtr = b;
    if (parser->startNamespaceDeclHandler)
        parser->startNamespaceDeclHandler(parser->handlerArg, prefix->name,
                                          prefix->binding ? uri : nullptr);
    return 1;
}

const XML_Char* getContext(XML_Parser parser) {
    STRING_POOL* pool = &parser->tempPool;
    DTD* dtd = &parser->dtd;
    bool needSep = false;
    if (const BINDING* b = dtd->defaultPrefix.binding) {
        if (!poolAppendChar(pool, '=') || !poolAppendN(pool, b->uri, namespaceLength(parser, b)))
            return nullptr;
        needSep = true;
    }
    HASH_TABLE_ITER iter;
    hashTableIterInit(&iter, &dtd->prefixes);
    while (const PREFIX* prefix = reinterpret_cast<const PREFIX*>(hashTableIterNext(&iter))) {
        const BINDING* b = prefix->binding;
        if (!b) continue;
        if (!appendItemSep(pool, &needSep) || !poolAppendString(pool, prefix->name) ||
            !poolAppendChar(pool, '=') || !poolAppendN(pool, b->uri, namespaceLength(parser, b)))
            return nullptr;
    }
    hashTableIterInit(&iter, &dtd->generalEntities);
    while (const ENTITY* e = reinterpret_cast<const ENTITY*>(hashTableIterNext(&iter))) {
        if (!e->open) continue;
        if (!appendItemSep(pool, &needSep) || !poolAppendString(pool, e->name)) return nullptr;
    }
    if (!poolAppendChar(pool, 0)) return nullptr;
    return pool->start;
}

int setContext(XML_Parser parser, const XML_Char* context) {
    const XML_Char* s = context;
    while (*s) {
        const XML_Char* p = s;
        while (*p && *p != '=' && *p != c_ContextSep) p++;
        if (*p == '=') {
            PREFIX* prefix = prefixNamed(parser, s, p);
            if (!prefix) return 0;
            const XML_Char* uri = p + 1;
            const XML_Char* q = uri;
            while (*q && *q != c_ContextSep) q++;
            if (!bindInherited(parser, prefix, uri, q)) return 0;
            p = q;
        } else {
            openEntityNamed(parser, s, p);
        }
        s = *p ? p + 1 : p;
    }
    return 1;
}
