// Interface of the intrusive lists.
#pragma once

#include <cstddef>

#include "common/containr/ListElemI.h"

// Slot order: destructor, size, contains, append, prepend, remove, clear,
// getClosure, setClosure. Lists never own their elements.
class ListI {
public:
    virtual ~ListI();
    virtual size_t size() const = 0;
    virtual BooleanT contains(ListElemI* element) const = 0;
    virtual void append(ListElemI* element) = 0;
    virtual void prepend(ListElemI* element) = 0;
    virtual BooleanT remove(ListElemI* element) = 0;
    virtual void clear() = 0;
    virtual void* getClosure(ListElemI* element) const = 0;
    // Returns the previous closure.
    virtual void* setClosure(void* closure, ListElemI* element) = 0;
};
