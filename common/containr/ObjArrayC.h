// Growable array of object pointers.
#pragma once

#include <cstddef>

#include "common/containr/BlobArrayC.h"

// The array owns its objects only where a subclass's destructor calls
// destroyAll(); clear() and the destructor free the storage alone. Call
// destroy/destroyAll through ObjArrayC, not through BlobArrayC, so that
// destroy(void*) receives the stored pointers.
class ObjArrayC : public BlobArrayC {
public:
    ObjArrayC() : BlobArrayC(sizeof(void*)) {}

    // Deletes the object (as the subclass's type).
    void destroy(void* object) override = 0;

    size_t size() const { return used; }
    // The stored pointer, or null when i is not below size().
    void* operator[](size_t i) const { return i < used ? at(i) : nullptr; }
    void add(void* object) { add(used, object); }
    void add(size_t i, void* object) { *static_cast<void**>(addAt(i)) = object; }
    // Stores object at i (below size()) and returns the previous pointer.
    void* put(size_t i, void* object);
    // Takes the pointer out; the object is not deleted.
    void* remove(size_t i);
    // destroy(void*) on the stored pointer, then removes the entry.
    void destroy(size_t i);
    // From the last to the first.
    void destroyAll();
    // cmp receives the closure and two stored pointers.
    void sort(int (*cmp)(void* closure, const void* a, const void* b), void* closure);

private:
    void* at(size_t i) const { return *reinterpret_cast<void* const*>(slot(i)); }
};
