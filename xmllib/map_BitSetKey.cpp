/*
 * Orders bit sets for the inherited sorted list, and looks one up by a linear scan from the head
 * that needs only equality.
 */
#include "xmllib/map_BitSetKey.h"

#include "xmllib/BitSet.h"

int map_BitSetKey::Compare(void* a, void* b) {
    const BitSet& x = *static_cast<BitSet*>(a);
    const BitSet& y = *static_cast<BitSet*>(b);
    return x > y ? 1 : (x == y ? 0 : -1);
}

stl_ListItemS* map_BitSetKey::find(const BitSet& key) {
    for (stl_ListItemS* p = m_pHead; p != nullptr; p = p->pNext) {
        if (*static_cast<BitSet*>(p->pKey) == key) return p;
    }
    return nullptr;
}
