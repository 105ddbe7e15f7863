// Walks a HashTableC bucket by bucket, each bucket from its head.
#pragma once

#include <cstddef>

#include "common/containr/HashTableC.h"
#include "common/error/api/ErrorTypes.h"

// Each step sets err to 0, or to c_errHashTableChanged (returning null and
// staying where it was) when the table's generation moved since the iterator
// was set up: a change other than through this iterator's remove.
class HashIteratorC {
public:
    // Without allowDups, of elements with equal keys in a bucket only the
    // first (the newest) is returned.
    HashIteratorC(const HashTableC* table, BooleanT allowDups);

    // Back to before the first element; takes the table's generation.
    void rewind();
    // Advances and returns the new current element, or null at the end.
    HashElemI* next(ErrorT& err);
    // The current element, or before the first the same as next.
    HashElemI* current(ErrorT& err);
    // Removes the current element (advancing to it first if there is none)
    // and returns it; the caller owns it. The element after it becomes the
    // current one, so the walk goes on with current, not next.
    HashElemI* remove(ErrorT& err);

    const HashTableC* Table() const { return table; }

    const HashTableC* table;
    size_t list_num;
    HashElemI* curr;
    size_t generation;
    BooleanT allow_dups;

private:
    bool changed(ErrorT& err) const;
    // The element after from in walk order (from null: the first), setting
    // list_num to its bucket.
    HashElemI* following(HashElemI* from);
    HashElemI* headFrom(size_t bucketIndex);
    bool firstOfKey(HashElemI* candidate) const;
};
