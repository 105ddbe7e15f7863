// Doubly linked list: elements also have a previous slot.
#pragma once

#include "common/containr/ListSingleC.h"

// The first element's previous slot is null. Insertions require an element
// with a previous slot; removal is constant time.
class ListDoubleC : public ListSingleC {
public:
    explicit ListDoubleC(void* closure = nullptr) : ListSingleC(closure) {}

    void append(ListElemI* element) override;
    void prepend(ListElemI* element) override;
    // With after null: the virtual append.
    void insertAfter(ListElemI* element, ListElemI* after);
    // With before null: the virtual prepend.
    void insertBefore(ListElemI* element, ListElemI* before);
    // The element must be in this list (or in none, which gives false).
    BooleanT remove(ListElemI* element) override;

    // The element's previous slot (null for the head).
    ListElemI* prev(ListElemI* element) { return *element->prev_p(); }

private:
    static bool canAddDouble(ListElemI* element);
};
