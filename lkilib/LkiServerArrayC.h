// LkiServerArrayC: server locations in ascending priority order, one
// reference held on each.
#pragma once

#include <cstddef>

#include "common/containr/BlobArrayC.h"

class JexLKIServerLocationI;

// Elements are one JexLKIServerLocationI* each. Whenever an element leaves
// the array (Remove, Clear, clear, destroy, destruction) its reference is
// released.
//
// Slot order: destructor, deleting destructor, clear, destroy(void*), resize.
class LkiServerArrayC : public BlobArrayC {
public:
    LkiServerArrayC();
    ~LkiServerArrayC() override;

    // Releases every element, then empties the array.
    void clear() override;
    // Releases the location the element points at.
    void destroy(void* p_Element) override;
    void resize() override;

    // Inserts the location (not null) after every element of lower or
    // equal priority and adds a reference to it.
    void Add(JexLKIServerLocationI* p_Location);
    // Releases element p_Index (below GetSize()) and closes the gap.
    void Remove(size_t p_Index);
    void Clear();
    // Element p_Index (below GetSize()) with a reference for the caller.
    JexLKIServerLocationI* Get(size_t p_Index);
    // Element p_Index without a reference, null past the end.
    JexLKIServerLocationI* At(size_t p_Index) const;
    size_t GetSize() const { return size(); }
    // Sorts with ComparePriority; equal priorities may change order.
    void SortOnPriority();

    // 1 when b's priority is lower than a's, -1 when higher, 0 when equal.
    // A Priority that is not a signed decimal number counts as 101.
    // a and b point at elements (not null); the closure is not used.
    static int ComparePriority(void* p_Closure, const void* p_A, const void* p_B);
    // The priority the comparison gives the location.
    static long PriorityOf(JexLKIServerLocationI* p_Location);
};
