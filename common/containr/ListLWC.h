// Lightweight intrusive singly linked list: one word, the head.
#pragma once

#include <cstddef>
#include <cstdio>

#include "common/containr/ListElemI.h"

// An empty list's head holds the end marker (its closure, marked). The list
// never owns or deletes its elements and must be empty when deleted.
class ListLWC {
public:
    // A null closure stands for the address of head itself.
    explicit ListLWC(void* closure);
    ~ListLWC();
    ListLWC(const ListLWC&) = delete;
    ListLWC& operator=(const ListLWC&) = delete;

    // Each insertion requires an element that is in no list.
    void append(ListElemI* element);  // walks to the end
    void prepend(ListElemI* element);
    // Links element behind after, or appends when after is null.
    void insertAfter(ListElemI* element, ListElemI* after);
    // False when the element is in no list or not in this one.
    BooleanT remove(ListElemI* element);
    // Unlinks every element (they are not destroyed).
    void clear();
    // Moves other's elements behind this list's; other becomes empty. Both
    // lists must carry the same closure.
    void appendAll(ListLWC* other);

    void* getClosure(ListElemI* element) const;
    // Replaces the end marker reached from element (or from head when null);
    // returns the previous closure.
    void* setClosure(void* closure, ListElemI* element);

    BooleanT isEmpty() const { return ListElemI::isMarked(head); }
    ListElemI* Head() const { return ListElemI::nullIfMarked(head); }
    // "list@%p:" and each element's dump; standard output when stream is null.
    void dump(FILE* stream) const;

    // Checks that element may be added; false (after reporting) when not.
    static bool canAdd(ListElemI* element);

    ListElemI* head;

private:
    // The slot holding the end marker reached from slot.
    static ListElemI** endSlot(ListElemI** slot);
};
