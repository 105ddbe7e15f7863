// Sorted map from int* keys, compared by value, to item pointers. Frees
// neither keys nor items.
#pragma once

#include "common/stllib/stl_MapC.h"

class map_Temp : public stl_MapC {
public:
    map_Temp() : stl_MapC(nullptr, nullptr) {}
    int Compare(void* a, void* b) override;
    // The first entry whose key equals key; null when none.
    stl_ListItemS* find(int key);
};
