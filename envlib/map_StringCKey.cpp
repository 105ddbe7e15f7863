/*
 * Gives the sorted map its StringC keys: the base receives a manager for them, and Compare
 * supplies the order. The find here walks the nodes from the first, so its cost grows with the
 * map.
 */
#include "envlib/map_StringCKey.h"

#include "common/stllib/stl_StringCMemoryManagerC.h"
#include "common/string/api/StringC.h"

map_StringCKey::map_StringCKey(stl_ObjectMemoryManagerI* p_ItemMan)
    : stl_MapC(p_ItemMan, new stl_StringCMemoryManagerC()) {}

map_StringCKey::~map_StringCKey() {}

int map_StringCKey::Compare(void* p_KeyA, void* p_KeyB) {
    return static_cast<const StringC*>(p_KeyA)->collate(*static_cast<const StringC*>(p_KeyB));
}

stl_ListItemS* map_StringCKey::find(const StringC& p_Key) const {
    for (stl_ListItemS* node = begin(); node != nullptr; node = node->pNext) {
        if (static_cast<const StringC*>(node->pKey)->equalCI(p_Key)) return node;
    }
    return nullptr;
}
