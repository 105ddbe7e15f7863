// String pools: strings are built in place at the end of the newest block;
// blocks are cleared, not freed, and reused.
#include "common/xmlparse/XmlStringPool.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "common/xmlparse/XmlConverters.h"

namespace {

const size_t c_InitBlockSize = 1024;

// Bytes of a block holding n characters, or 0 when that does not fit size_t.
size_t blockBytes(size_t n) {
    const size_t head = offsetof(BLOCK, s);
    if (n > SIZE_MAX - head) return 0;
    return head + n;
}

BLOCK* allocBlock(size_t n) {
    size_t bytes = blockBytes(n);
    if (bytes == 0) return nullptr;
    BLOCK* b = static_cast<BLOCK*>(malloc(bytes));
    if (b) b->size = n;
    return b;
}

// Twice n characters, or 0 when doubling would overflow.
size_t doubled(size_t n) { return n > SIZE_MAX / 2 ? 0 : n * 2; }

void setCurrent(STRING_POOL* pool, BLOCK* b, size_t len) {
    pool->start = b->s;
    pool->ptr = b->s + len;
    pool->end = b->s + b->size;
}

}  // namespace

void poolInit(STRING_POOL* pool) {
    pool->blocks = nullptr;
    pool->freeBlocks = nullptr;
    pool->start = nullptr;
    pool->ptr = nullptr;
    pool->end = nullptr;
}

void poolClear(STRING_POOL* pool) {
    if (!pool->freeBlocks) {
        pool->freeBlocks = pool->blocks;
    } else {
        BLOCK* p = pool->blocks;
        while (p) {
            BLOCK* next = p->next;
            p->next = pool->freeBlocks;
            pool->freeBlocks = p;
            p = next;
        }
    }
    pool->blocks = nullptr;
    pool->start = nullptr;
    pool->ptr = nullptr;
    pool->end = nullptr;
}

void poolDestroy(STRING_POOL* pool) {
    BLOCK* lists[2] = {pool->blocks, pool->freeBlocks};
    for (BLOCK* p : lists) {
        while (p) {
            BLOCK* next = p->next;
            free(p);
            p = next;
        }
    }
    poolInit(pool);
}

int poolGrow(STRING_POOL* pool) {
    const size_t room = static_cast<size_t>(pool->end - pool->start);
    const size_t len = static_cast<size_t>(pool->ptr - pool->start);
    if (pool->freeBlocks) {
        if (pool->start == nullptr) {
            BLOCK* b = pool->freeBlocks;
            pool->freeBlocks = b->next;
            b->next = nullptr;
            pool->blocks = b;
            setCurrent(pool, b, 0);
            return 1;
        }
        if (pool->freeBlocks->size > room) {
            BLOCK* b = pool->freeBlocks;
            pool->freeBlocks = b->next;
            b->next = pool->blocks;
            pool->blocks = b;
            memcpy(b->s, pool->start, len);
            setCurrent(pool, b, len);
            return 1;
        }
    }
    if (pool->blocks && pool->start == pool->blocks->s) {
        size_t n = doubled(room);
        size_t bytes = n ? blockBytes(n) : 0;
        if (bytes == 0) return 0;
        BLOCK* b = static_cast<BLOCK*>(realloc(pool->blocks, bytes));
        if (!b) return 0;
        b->size = n;
        pool->blocks = b;
        setCurrent(pool, b, len);
        return 1;
    }
    size_t n = room < c_InitBlockSize ? c_InitBlockSize : doubled(room);
    BLOCK* b = n ? allocBlock(n) : nullptr;
    if (!b) return 0;
    b->next = pool->blocks;
    pool->blocks = b;
    if (len) memcpy(b->s, pool->start, len);
    setCurrent(pool, b, len);
    return 1;
}

XML_Char* poolAppend(STRING_POOL* pool, const ENCODING* enc, const char* ptr, const char* end) {
    if (!pool->ptr && !poolGrow(pool)) return nullptr;
    for (;;) {
        enc->utf8Convert(enc, &ptr, end, &pool->ptr, pool->end);
        if (ptr == end) break;
        if (!poolGrow(pool)) return nullptr;
    }
    return pool->start;
}

XML_Char* poolStoreString(STRING_POOL* pool, const ENCODING* enc, const char* ptr,
                          const char* end) {
    // UTF-8 text that fits with its zero in the block: one copy.
    const size_t n = static_cast<size_t>(end - ptr);
    if (enc->utf8Convert == &utf8_toUtf8 && pool->ptr &&
        static_cast<size_t>(pool->end - pool->ptr) > n) {
        std::memcpy(pool->ptr, ptr, n);
        pool->ptr += n;
        *pool->ptr++ = 0;
        return pool->start;
    }
    if (!poolAppend(pool, enc, ptr, end)) return nullptr;
    if (!poolAppendChar(pool, 0)) return nullptr;
    return pool->start;
}

int poolAppendN(STRING_POOL* pool, const XML_Char* s, size_t n) {
    for (size_t i = 0; i < n; i++) {
        if (!poolAppendChar(pool, s[i])) return 0;
    }
    return 1;
}

const XML_Char* poolAppendString(STRING_POOL* pool, const XML_Char* s) {
    if (!pool->ptr && !poolGrow(pool)) return nullptr;
    while (*s) {
        if (!poolAppendChar(pool, *s)) return nullptr;
        s++;
    }
    return pool->start;
}

const XML_Char* poolCopyString(STRING_POOL* pool, const XML_Char* s) {
    do {
        if (!poolAppendChar(pool, *s)) return nullptr;
    } while (*s++);
    const XML_Char* copy = pool->start;
    poolFinish(pool);
    return copy;
}

const XML_Char* poolCopyStringN(STRING_POOL* pool, const XML_Char* s, size_t n) {
    if (!pool->ptr && !poolGrow(pool)) return nullptr;
    if (!poolAppendN(pool, s, n)) return nullptr;
    const XML_Char* copy = pool->start;
    poolFinish(pool);
    return copy;
}
