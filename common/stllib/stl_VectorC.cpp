#include "common/stllib/stl_VectorC.h"

#include "common/cmnlib/assert.h"

stl_VectorC::stl_VectorC(stl_ObjectMemoryManagerI* itemMan) : stl_ListC(itemMan, nullptr, 0, 0) {}

void stl_VectorC::insert(const stl_iterator& at, void* item) {
    if (!at.IsDone() && at.m_pList != this) {
        CMN_ASSERT_MSG(false, "at.m_pList == this");
        return;
    }
    stl_ListItemS* node = new stl_ListItemS();
    node->pItem = item;
    linkBefore(node, at.ListItem());
}
