// Singly linked list that counts its elements by walking.
#pragma once

#include <cstddef>

#include "common/containr/ListI.h"
#include "common/containr/ListLWC.h"

class ListSingleUncountedC : public ListI {
public:
    // A null closure stands for the list object itself.
    explicit ListSingleUncountedC(void* closure = nullptr);
    ~ListSingleUncountedC() override;

    size_t size() const override;
    BooleanT contains(ListElemI* element) const override;
    void append(ListElemI* element) override { list.append(element); }
    void prepend(ListElemI* element) override { list.prepend(element); }
    void insertAfter(ListElemI* element, ListElemI* after) { list.insertAfter(element, after); }
    BooleanT remove(ListElemI* element) override { return list.remove(element); }
    // Removes the head through the virtual remove until the list is empty.
    void clear() override;
    void* getClosure(ListElemI* element) const override { return list.getClosure(element); }
    void* setClosure(void* closure, ListElemI* element) override {
        return list.setClosure(closure, element);
    }

    BooleanT isEmpty() const { return list.isEmpty(); }
    ListElemI* Head() const { return list.Head(); }
    // The element at position n, or null past the end.
    ListElemI* operator[](size_t n) const;

    ListLWC list;
};
