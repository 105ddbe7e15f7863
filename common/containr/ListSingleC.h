// Singly linked list that keeps its tail and count.
#pragma once

#include <cstddef>

#include "common/containr/ListSingleUncountedC.h"

class ListSingleC : public ListSingleUncountedC {
public:
    explicit ListSingleC(void* closure = nullptr)
        : ListSingleUncountedC(closure), tail(nullptr), count(0) {}

    size_t size() const override { return count; }
    void append(ListElemI* element) override;
    void prepend(ListElemI* element) override;
    // With after null: the virtual append.
    void insertAfter(ListElemI* element, ListElemI* after);
    BooleanT remove(ListElemI* element) override;

    ListElemI* Tail() const { return tail; }

    ListElemI* tail;
    size_t count;
};
