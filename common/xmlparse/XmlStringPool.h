// Growable block stores in which the parser builds one string at a time and
// then keeps it (poolFinish) or drops it (poolDiscard).
#pragma once

#include <cstddef>

#include "common/xmlparse/XmlTok.h"

typedef char XML_Char;

// A block of characters; s follows the two fields in the same allocation.
struct BLOCK {
    BLOCK* next;
    size_t size;  // characters in s
    XML_Char s[1];
};

// The string being built runs from start to ptr inside the newest block of
// blocks, which ends at end. Cleared blocks wait in freeBlocks for reuse.
struct STRING_POOL {
    BLOCK* blocks;
    BLOCK* freeBlocks;
    const XML_Char* end;
    XML_Char* ptr;
    XML_Char* start;
};

// Every operation that can allocate answers null (or 0) when memory runs out;
// the pool is then left as it was.

void poolInit(STRING_POOL* pool);
// Every block in use goes onto freeBlocks; the pool is then empty.
void poolClear(STRING_POOL* pool);
// Frees all blocks, in use and free.
void poolDestroy(STRING_POOL* pool);
// Makes room after ptr, moving the current string when it has to.
int poolGrow(STRING_POOL* pool);

// Converts [ptr, end) from enc to UTF-8 after the current string; returns the
// string's start.
XML_Char* poolAppend(STRING_POOL* pool, const ENCODING* enc, const char* ptr, const char* end);
// poolAppend and a terminating zero; the string stays current.
XML_Char* poolStoreString(STRING_POOL* pool, const ENCODING* enc, const char* ptr, const char* end);
// Copies a zero-terminated text with its zero and finishes it.
const XML_Char* poolCopyString(STRING_POOL* pool, const XML_Char* s);
// Copies n characters (no terminator added) and finishes the copy.
const XML_Char* poolCopyStringN(STRING_POOL* pool, const XML_Char* s, size_t n);
// Appends n characters to the current string; 0 when memory runs out.
int poolAppendN(STRING_POOL* pool, const XML_Char* s, size_t n);
// Appends a zero-terminated text to the current string; returns its start.
const XML_Char* poolAppendString(STRING_POOL* pool, const XML_Char* s);

inline int poolAppendChar(STRING_POOL* pool, XML_Char c) {
    if (pool->ptr == pool->end && !poolGrow(pool)) return 0;
    *pool->ptr++ = c;
    return 1;
}

inline void poolFinish(STRING_POOL* pool) { pool->start = pool->ptr; }
inline void poolDiscard(STRING_POOL* pool) { pool->ptr = pool->start; }
inline size_t poolLength(const STRING_POOL* pool) {
    return static_cast<size_t>(pool->ptr - pool->start);
}
// Drops the finished string str, which ended at after, when nothing was
// kept after it; otherwise leaves it.
inline void poolDropFinished(STRING_POOL* pool, XML_Char* str, const XML_Char* after) {
    if (pool->start == after && pool->ptr == after) pool->start = pool->ptr = str;
}
inline void poolChop(STRING_POOL* pool) { --pool->ptr; }
inline XML_Char poolLastChar(const STRING_POOL* pool) { return pool->ptr[-1]; }
