#pragma once
// Name hash table of the parser: open addressing over an array of record
// pointers, records created zero-filled on first lookup, growth by doubling.
// The table owns its slot array and its records, never the key strings,
// which must outlive it.

#include <cstddef>
#include <cstdint>

typedef const char* KEY;  // zero-terminated 8-bit (UTF-8) text

// Head of every record stored in a table; callers' record types begin with it.
struct NAMED {
    KEY name;
};

struct HASH_TABLE {
    NAMED** v;         // size slots, null when empty
    uint64_t size;     // 0 or a power of two
    uint64_t used;     // records stored
    uint64_t usedLim;  // record count at which the next creation grows the table
};

struct HASH_TABLE_ITER {
    NAMED** p;    // next slot to look at
    NAMED** end;  // one past the last slot
};

// Makes table empty (no slot array).
void hashTableInit(HASH_TABLE* table);
// The record keyed name. None found: null when createSize is 0 (or below
// sizeof(NAMED)), else a new zero-filled record of createSize bytes keyed by
// the given pointer; null when memory runs out (the table stays usable).
NAMED* hashTableLookup(HASH_TABLE* table, KEY name, size_t createSize);
// Frees every record and the slot array; hashTableInit before further use.
void hashTableDestroy(HASH_TABLE* table);
// Iteration in slot order over the table as it is now; it must not grow meanwhile.
void hashTableIterInit(HASH_TABLE_ITER* iter, const HASH_TABLE* table);
// The next record, or null when none is left.
NAMED* hashTableIterNext(HASH_TABLE_ITER* iter);
