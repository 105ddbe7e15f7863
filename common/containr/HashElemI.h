// Element of a HashTableC: carries its own link and cached hash.
#pragma once

#include <cstdio>

#include "common/containr/ListElemI.h"
#include "common/string/api/BasicTypes.h"

typedef uint32_t HashValT;      // hash value
typedef const void* HashKeyCP;  // key, interpreted only by the table

class HashTableC;

// An element is in at most one table; its link is null when it is in none.
// The bucket's end marker carries the table, so getTable needs no back
// pointer.
//
// Slot order: destructor, next_p, prev_p, dump(FILE*), hash_r, key, matches,
// destroy, dump(FILE*, HashValT).
class HashElemI : public ListElemI {
public:
    ListElemI** next_p() override = 0;
    // Hash elements are singly linked.
    ListElemI** prev_p() override { return nullptr; }
    void dump(FILE* stream) override { ListElemI::dump(stream); }
    // The cached hash, written by the table on insertion.
    virtual HashValT& hash_r() = 0;
    virtual HashKeyCP key() = 0;
    virtual BooleanT matches(HashKeyCP key, const HashTableC* table) = 0;
    // Deletes the element.
    virtual void destroy() { delete this; }
    // "%p(0x%lX)": the address and the cached hash masked by mask.
    virtual void dump(FILE* stream, HashValT mask);

    HashElemI* next() { return static_cast<HashElemI*>(ListElemI::next()); }
    BooleanT inSomeTable() { return inSomeList(); }
    HashTableC* getTable() { return static_cast<HashTableC*>(getClosure()); }
};
