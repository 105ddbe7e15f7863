// The ids of a table's rows, in row order: unsigned 64-bit values in a
// BlobArrayC. Removing an id destroys nothing.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/containr/BlobArrayC.h"

class RowIdArrayC : public BlobArrayC {
public:
    RowIdArrayC() : BlobArrayC(sizeof(uint64_t)) {}
    ~RowIdArrayC() override {}
    void destroy(void*) override {}

    // The id at p_nIndex, which must be below size().
    uint64_t operator[](size_t p_nIndex) const;
    size_t size() const { return BlobArrayC::size(); }
    void add(uint64_t p_nId) { BlobArrayC::add(&p_nId); }
    void add(size_t p_nPosition, uint64_t p_nId) { BlobArrayC::add(p_nPosition, &p_nId); }
    void remove(size_t p_nPosition) { BlobArrayC::remove(p_nPosition); }
    void clear() override { BlobArrayC::clear(); }
};
