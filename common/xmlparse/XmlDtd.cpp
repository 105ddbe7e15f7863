// Making, freeing and copying the declaration records.
#include "common/xmlparse/XmlDtd.h"

#include <cstdint>
#include <cstdlib>

namespace {

// A copy of an optional text in pool: true when there was nothing to copy or
// the copy succeeded.
bool copyOptional(STRING_POOL* pool, const XML_Char* from, const XML_Char** to) {
    if (!from) {
        *to = nullptr;
        return true;
    }
    *to = poolCopyString(pool, from);
    return *to != nullptr;
}

int copyPrefixes(DTD* newDtd, const DTD* oldDtd) {
    HASH_TABLE_ITER iter;
    hashTableIterInit(&iter, &oldDtd->prefixes);
    while (NAMED* p = hashTableIterNext(&iter)) {
        const XML_Char* name = poolCopyString(&newDtd->pool, p->name);
        if (!name || !hashTableLookup(&newDtd->prefixes, name, sizeof(PREFIX))) return 0;
    }
    return 1;
}

int copyAttributeIds(DTD* newDtd, const DTD* oldDtd) {
    HASH_TABLE_ITER iter;
    hashTableIterInit(&iter, &oldDtd->attributeIds);
    while (const ATTRIBUTE_ID* oldA =
               reinterpret_cast<const ATTRIBUTE_ID*>(hashTableIterNext(&iter))) {
        // The mark character goes in front of the name.
        if (!poolAppendChar(&newDtd->pool, 0)) return 0;
        const XML_Char* marked = poolCopyString(&newDtd->pool, oldA->name);
        if (!marked) return 0;
        const XML_Char* name = marked + 1;
        ATTRIBUTE_ID* newA = reinterpret_cast<ATTRIBUTE_ID*>(
            hashTableLookup(&newDtd->attributeIds, name, sizeof(ATTRIBUTE_ID)));
        if (!newA) return 0;
        newA->maybeTokenized = oldA->maybeTokenized;
        if (oldA->prefix) {
            newA->xmlns = oldA->xmlns;
            if (oldA->prefix == &oldDtd->defaultPrefix)
                newA->prefix = &newDtd->defaultPrefix;
            else
                newA->prefix = reinterpret_cast<PREFIX*>(
                    hashTableLookup(&newDtd->prefixes, oldA->prefix->name, 0));
        }
    }
    return 1;
}

int copyDefaultAtts(DTD* newDtd, ELEMENT_TYPE* newE, const ELEMENT_TYPE* oldE) {
    const size_t n = oldE->nDefaultAtts;
    if (n == 0) return 1;
    if (n > SIZE_MAX / sizeof(DEFAULT_ATTRIBUTE)) return 0;
    newE->defaultAtts = static_cast<DEFAULT_ATTRIBUTE*>(malloc(n * sizeof(DEFAULT_ATTRIBUTE)));
    if (!newE->defaultAtts) return 0;
    newE->allocDefaultAtts = n;
    for (size_t i = 0; i < n; i++) {
        const DEFAULT_ATTRIBUTE& from = oldE->defaultAtts[i];
        DEFAULT_ATTRIBUTE& to = newE->defaultAtts[i];
        to.id = reinterpret_cast<const ATTRIBUTE_ID*>(
            hashTableLookup(&newDtd->attributeIds, from.id->name, 0));
        to.isCdata = from.isCdata;
        if (!copyOptional(&newDtd->pool, from.value, &to.value)) return 0;
        newE->nDefaultAtts = i + 1;
    }
    return 1;
}

int copyElementTypes(DTD* newDtd, const DTD* oldDtd) {
    HASH_TABLE_ITER iter;
    hashTableIterInit(&iter, &oldDtd->elementTypes);
    while (const ELEMENT_TYPE* oldE =
               reinterpret_cast<const ELEMENT_TYPE*>(hashTableIterNext(&iter))) {
        const XML_Char* name = poolCopyString(&newDtd->pool, oldE->name);
        if (!name) return 0;
        ELEMENT_TYPE* newE = reinterpret_cast<ELEMENT_TYPE*>(
            hashTableLookup(&newDtd->elementTypes, name, sizeof(ELEMENT_TYPE)));
        if (!newE) return 0;
        if (oldE->prefix)
            newE->prefix = reinterpret_cast<PREFIX*>(
                hashTableLookup(&newDtd->prefixes, oldE->prefix->name, 0));
        if (!copyDefaultAtts(newDtd, newE, oldE)) return 0;
    }
    return 1;
}

int copyEntities(DTD* newDtd, const DTD* oldDtd) {
    HASH_TABLE_ITER iter;
    hashTableIterInit(&iter, &oldDtd->generalEntities);
    while (const ENTITY* oldE = reinterpret_cast<const ENTITY*>(hashTableIterNext(&iter))) {
        const XML_Char* name = poolCopyString(&newDtd->pool, oldE->name);
        if (!name) return 0;
        ENTITY* newE = reinterpret_cast<ENTITY*>(
            hashTableLookup(&newDtd->generalEntities, name, sizeof(ENTITY)));
        if (!newE) return 0;
        if (oldE->systemId) {
            if (!copyOptional(&newDtd->pool, oldE->systemId, &newE->systemId) ||
                !copyOptional(&newDtd->pool, oldE->base, &newE->base) ||
                !copyOptional(&newDtd->pool, oldE->publicId, &newE->publicId))
                return 0;
        } else if (oldE->textPtr) {
            newE->textPtr = poolCopyStringN(&newDtd->pool, oldE->textPtr, oldE->textLen);
            if (!newE->textPtr) return 0;
            newE->textLen = oldE->textLen;
        }
        if (!copyOptional(&newDtd->pool, oldE->notation, &newE->notation)) return 0;
    }
    return 1;
}

}  // namespace

int dtdInit(DTD* dtd) {
    poolInit(&dtd->pool);
    hashTableInit(&dtd->generalEntities);
    hashTableInit(&dtd->elementTypes);
    hashTableInit(&dtd->attributeIds);
    hashTableInit(&dtd->prefixes);
    dtd->complete = 1;
    dtd->standalone = 0;
    dtd->base = nullptr;
    dtd->defaultPrefix.name = nullptr;
    dtd->defaultPrefix.binding = nullptr;
    return 1;
}

void dtdDestroy(DTD* dtd) {
    HASH_TABLE_ITER iter;
    hashTableIterInit(&iter, &dtd->elementTypes);
    while (ELEMENT_TYPE* e = reinterpret_cast<ELEMENT_TYPE*>(hashTableIterNext(&iter))) {
        if (e->allocDefaultAtts != 0) free(e->defaultAtts);
    }
    hashTableDestroy(&dtd->generalEntities);
    hashTableDestroy(&dtd->elementTypes);
    hashTableDestroy(&dtd->attributeIds);
    hashTableDestroy(&dtd->prefixes);
    poolDestroy(&dtd->pool);
}

int dtdCopy(DTD* newDtd, const DTD* oldDtd) {
    if (oldDtd->base) {
        const XML_Char* base = poolCopyString(&newDtd->pool, oldDtd->base);
        if (!base) return 0;
        newDtd->base = base;
    }
    if (!copyPrefixes(newDtd, oldDtd) || !copyAttributeIds(newDtd, oldDtd) ||
        !copyElementTypes(newDtd, oldDtd) || !copyEntities(newDtd, oldDtd))
        return 0;
    newDtd->complete = oldDtd->complete;
    newDtd->standalone = oldDtd->standalone;
    return 1;
}
