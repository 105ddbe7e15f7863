// Element of the intrusive lists: the link lives in the element.
#pragma once

#include <cstdint>
#include <cstdio>

#include "common/string/api/BasicTypes.h"

// An element's next slot holds null (in no list), the next element, or the
// end marker of its list: the list's closure with bit 0 set. A closure is any
// pointer with bit 0 clear, so the last element tells which list holds it.
//
// Slot order: destructor, next_p, prev_p, dump.
class ListElemI {
public:
    virtual ~ListElemI();
    // Address of the element's next slot.
    virtual ListElemI** next_p() = 0;
    // Address of the previous slot, or null for a singly linkable element.
    virtual ListElemI** prev_p() = 0;
    // "%p(n %p, p %p)" or "%p(n %p)"; standard output when stream is null.
    virtual void dump(FILE* stream);

    ListElemI* nextVal() { return *next_p(); }
    ListElemI* next() { return nullIfMarked(nextVal()); }
    BooleanT inSomeList() { return nextVal() != nullptr; }
    // Follows the next slots to the end marker; null when in no list.
    void* getClosure();

    static ListElemI* mark(void* closure);
    static void* unmark(ListElemI* marker) {
        return reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(marker) & ~uintptr_t{1});
    }
    static BooleanT isMarked(ListElemI* p) { return (reinterpret_cast<uintptr_t>(p) & 1u) != 0; }
    static ListElemI* nullIfMarked(ListElemI* p) { return isMarked(p) ? nullptr : p; }
};
