// Array of pointers to string arrays.
#pragma once

#include "common/containr/ObjArrayC.h"
#include "common/string/api/StringArrayC.h"

// destroy(i) and destroyAll() delete the arrays; clear() and destruction only
// drop the pointers, so an owner that keeps none of them calls destroyAll().
//
// Slot order: the two destructor slots, clear, destroy(void*), resize.
class StringArrayArrayC : public ObjArrayC {
public:
    StringArrayArrayC() = default;

    // Deletes the StringArrayC that element points to.
    void destroy(void* element) override;
    using ObjArrayC::destroy;

    void add(StringArrayC* array) { ObjArrayC::add(array); }
    // Inserts before position (0 to size()).
    void add(size_t position, StringArrayC* array) { ObjArrayC::add(position, array); }
    // The array at position; null at or past the end.
    StringArrayC* operator[](size_t position) const {
        return static_cast<StringArrayC*>(ObjArrayC::operator[](position));
    }
};
