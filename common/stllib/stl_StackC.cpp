#include "common/stllib/stl_StackC.h"

stl_StackC::stl_StackC(stl_ObjectMemoryManagerI* itemMan) : stl_ListC(itemMan, nullptr, 0, 0) {}

void* stl_StackC::pop() {
    stl_ListItemS* node = m_pTail;
    if (node == nullptr) return nullptr;
    unlink(node);
    void* item = node->pItem;
    m_KeyMan->Deallocate(node->pKey);
    delete node;
    return item;
}
