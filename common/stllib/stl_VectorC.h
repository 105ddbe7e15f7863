// Unsorted vector of item pointers.
#pragma once

#include "common/stllib/stl_ListC.h"
#include "common/stllib/stl_ListIteratorI.h"

class stl_VectorC : public stl_ListC {
  public:
    explicit stl_VectorC(stl_ObjectMemoryManagerI* itemMan);
    stl_VectorC(const stl_VectorC& other) = default;
    stl_VectorC& operator=(const stl_VectorC& other) = default;

    // At the tail (a null item is ignored).
    BooleanT push_back(void* item) { return insert(item); }
    // A new node before the iterator's current node, at the tail when the
    // iterator is done; the item is stored as given and counted. The
    // iterator must walk this vector (broken invariant otherwise).
    void insert(const stl_iterator& at, void* item);
    using stl_ListC::insert;
};
