#include "common/stllib/stl_MapC.h"

stl_MapC::stl_MapC(stl_ObjectMemoryManagerI* itemMan, stl_ObjectMemoryManagerI* keyMan)
    : stl_ListC(itemMan, keyMan, 1, 1) {}

int stl_MapC::Compare(void*, void*) { return 1; }

BooleanT stl_MapC::insert(void* key, void* item) {
    if (item == nullptr) return 0;
    stl_ListItemS* node = new stl_ListItemS();
    node->pItem = item;
    node->pKey = key;
    if (insertNode(node, true)) return 1;
    delete node;
    return 0;
}

void stl_MapC::erase(void* key) {
    stl_ListItemS* node = findEqual(key, true);
    if (node != nullptr) removeNode(node);
}
