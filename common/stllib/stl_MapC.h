// Sorted map of (key, item) entries with unique keys; Compare is applied to
// keys. Every map overrides Compare: this version answers 1 for every pair,
// so a map that keeps it holds its entries in reverse order of insertion and
// never finds a key.
#pragma once

#include "common/stllib/stl_ListC.h"

class stl_MapC : public stl_ListC {
  public:
    stl_MapC(stl_ObjectMemoryManagerI* itemMan, stl_ObjectMemoryManagerI* keyMan);
    // Allocate'd copies of every key and item, through clones of the source's
    // managers, in the source's order.
    stl_MapC(const stl_MapC& other) = default;
    stl_MapC& operator=(const stl_MapC& other) = default;

    int Compare(void* a, void* b) override;

    // Stores both pointers as given, comparing keys (Compare(node key, key));
    // a null item or a key already present is ignored and answers false (the
    // caller keeps both).
    BooleanT insert(void* key, void* item);
    // Removes the first entry whose key compares equal, releasing its item and key.
    void erase(void* key);
    using stl_ListC::erase;
};
