// The bucket array of a HashTableC.
#pragma once

#include "common/containr/BlobArrayC.h"
#include "common/containr/HashListC.h"

// A blob array of HashListC heads (one word each).
class HashArrayC : public BlobArrayC {
public:
    HashArrayC() : BlobArrayC(sizeof(HashListC)) {}
    // Unlinks every element of every bucket.
    ~HashArrayC() override;

    // Clears every bucket, unlinking its elements, then frees the storage.
    void clear() override;
    // Buckets hold nothing to free.
    void destroy(void*) override {}
    using BlobArrayC::destroy;

    // Appends one empty bucket whose closure is table.
    HashListC* grow(HashTableC* table);

    HashListC* bucket(size_t i) const { return static_cast<HashListC*>((*this)[i]); }
};
