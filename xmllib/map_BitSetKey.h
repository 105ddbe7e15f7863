// Sorted map from BitSet* keys to item pointers, ordered by the sets' 32-bit
// values; used while a content model is compiled. Frees neither keys nor items.
#pragma once

#include "common/stllib/stl_MapC.h"
#include "xmllib/xml_MemoryAllocatorC.h"

class BitSet;

class map_BitSetKey : public stl_MapC {
public:
    XML_RECORDED(TYPE_MAP_BIT_SET_INT)

    map_BitSetKey() : stl_MapC(nullptr, nullptr) {}
    int Compare(void* a, void* b) override;
    // The first entry whose set equals key; null when none.
    stl_ListItemS* find(const BitSet& key);
};
