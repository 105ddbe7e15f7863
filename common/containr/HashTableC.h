// Intrusive chained hash table growing by linear hashing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "common/containr/HashArrayC.h"
#include "common/containr/HashElemI.h"
#include "common/string/api/BasicTypes.h"

// The table grows one bucket at a time, keeping count / buckets at or below
// 0.9, and never shrinks. It never allocates or frees elements: it owns only
// its bucket array. No locking: one thread at a time.
//
// Slot order: destructor, hashOf, matches.
class HashTableC {
public:
    HashTableC();
    // Deletes the bucket array, unlinking every element (none is destroyed).
    virtual ~HashTableC();
    HashTableC(const HashTableC&) = delete;
    HashTableC& operator=(const HashTableC&) = delete;

    virtual HashValT hashOf(HashKeyCP key) const = 0;
    // By default the element's own matches.
    virtual BooleanT matches(HashElemI* element, HashKeyCP key) const;

    size_t size() const { return count; }
    // The first element of the key's bucket that matches, or null.
    HashElemI* get(HashKeyCP key) const;
    // The next match after current in its bucket; with current null, the
    // next match after get(key), which must find one.
    HashElemI* next(HashElemI* current, HashKeyCP key) const;
    // Inserts an element that is in no table; the newest of equal keys is
    // found first.
    void add(HashElemI* element);
    // Grows now to the buckets that adds up to n elements would make, so
    // that those adds split no bucket; the table then ends as it would have
    // without (never fewer buckets than now).
    void reserve(size_t n);
    // Replaces the first element with the element's key; returns the
    // removed element (the caller owns it) or null.
    HashElemI* put(HashElemI* element);
    // Removes and returns the first match (the caller owns it), or null.
    HashElemI* remove(HashKeyCP key);
    // False when the element is in no table or not in this one.
    BooleanT remove(HashElemI* element);
    // Removes the element from whichever table holds it.
    static BooleanT removeElem(HashElemI* element);
    // Removes the first match and calls its destroy(); false when none.
    BooleanT destroy(HashKeyCP key);
    // Unlinks every element (none destroyed); keeps the buckets.
    void clear();
    // Unlinks every element and calls its destroy(); keeps the buckets.
    void destroyAll();

    // Byte hashes of a NUL-terminated string and of a block (0 when empty).
    // They order the bytes of a word oppositely, so they differ for one text.
    static HashValT hashString(const char* s);
    static HashValT hashBlock(const char* p, size_t len);

    // Writes the buckets and their elements (standard output when null).
    void dump(FILE* stream) const;
    // Checks mask, cached hashes, bucket placement and the empty count,
    // reporting on standard error; corrects a wrong mask.
    BooleanT checkConsistency();

    size_t buckets() const { return array->size(); }
    HashListC* bucket(size_t i) const { return array->bucket(i); }
    // Index of the bucket for hash h.
    size_t shrinkHash(HashValT h) const;

    size_t count;
    HashValT bits_mask;
    HashArrayC* array;
    size_t empty_lists;
    size_t generation;

protected:
    // Unlinks every element bucket by bucket, calling destroy() on each when
    // asked; ahead(i) is called before bucket i is emptied, so that a table
    // can ask for what the buckets after it hold before they are reached.
    template <class AheadF>
    void unlinkAll(bool destroyElements, AheadF ahead) {
        for (size_t i = 0; i < buckets(); ++i) {
            ahead(i);
            HashListC* list = bucket(i);
            while (!list->isEmpty()) {
                HashElemI* e = static_cast<HashElemI*>(list->Head());
                list->remove(e);
                if (destroyElements) e->destroy();
            }
        }
        count = 0;
        empty_lists = buckets();
        ++generation;
    }

private:
    void grow();
    // Starts fetching the first element of the bucket the next growth splits.
    void prefetchNextSplit() const;
    // The smallest 2^k - 1 not below the highest index of n buckets.
    static HashValT maskFor(size_t n);
};
