/*
 * Orders int keys by comparing instead of subtracting, which could overflow, and finds one by a
 * linear scan.
 */
#include "xmllib/map_Temp.h"

int map_Temp::Compare(void* a, void* b) {
    int x = *static_cast<int*>(a);
    int y = *static_cast<int*>(b);
    return x > y ? 1 : (x == y ? 0 : -1);
}

stl_ListItemS* map_Temp::find(int key) {
    for (stl_ListItemS* p = m_pHead; p != nullptr; p = p->pNext) {
        if (*static_cast<int*>(p->pKey) == key) return p;
    }
    return nullptr;
}
