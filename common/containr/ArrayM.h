// Growable array of values.
#pragma once

#include <cstddef>
#include <cstring>
#include <new>

#include "common/cmnlib/assert.h"
#include "common/containr/ArrayGrowth.h"
#include "common/containr/CompareM.h"
#include "common/containr/quicksort.h"

// Elements live in raw storage: they are made by copy construction and moved
// by byte copy, so T must be relocatable by copying its bytes (pointers,
// StringC, RefM handles, small plain records). Elements are destroyed by
// destroy, destroyAll and the destructor, never by remove or clear.
template <class T>
class ArrayM {
public:
    ArrayM() : elements(nullptr), used(0), reserved(0) {}
    ~ArrayM() { destroyAll(); }
    ArrayM(const ArrayM&) = delete;
    ArrayM& operator=(const ArrayM&) = delete;

    size_t size() const { return used; }
    T& operator[](size_t n) {
        CMN_ASSERT(n < used);
        return elements[n];
    }
    const T& operator[](size_t n) const {
        CMN_ASSERT(n < used);
        return elements[n];
    }

    void add(const T& value) { new (addAt(used)) T(value); }
    ArrayM& operator<<(const T& value) {
        add(value);
        return *this;
    }
    void add(size_t position, const T& value) {
        CMN_ASSERT(position <= used);
        new (addAt(position)) T(value);
    }
    void put(size_t position, const T& value) {
        if (position >= used) {
            CMN_ASSERT(position < used);
            return;
        }
        elements[position] = value;
    }

    // Opens a raw slot at position (at most size()) and returns it.
    void* addAt(size_t position);

    // Takes element position out without destroying it.
    void remove(size_t position);
    void destroy(size_t position) {
        if (position >= used) {
            CMN_ASSERT(position < used);
            return;
        }
        elements[position].~T();
        remove(position);
    }
    // From the last to the first.
    void destroyAll() {
        while (used > 0) destroy(used - 1);
    }
    // Frees the storage without destroying the elements.
    void clear() {
        ::operator delete(elements);
        elements = nullptr;
        used = 0;
        reserved = 0;
    }

    void sort(int (*cmp)(const T&, const T&) = compare<T>) {
        quicksort(elements, used, sizeof(T), CompareHelper, &cmp);
    }

    T* elements;
    size_t used;
    size_t reserved;

private:
    typedef int (*CompareFuncT)(const T&, const T&);

    static int CompareHelper(void* closure, const void* a, const void* b) {
        CompareFuncT cmp = *static_cast<CompareFuncT*>(closure);
        return cmp(*static_cast<const T*>(a), *static_cast<const T*>(b));
    }

    void* raw(size_t i) const { return static_cast<void*>(elements + i); }
    void grow();
};

template <class T>
void ArrayM<T>::grow() {
    size_t capacity = nextArrayCapacity(reserved);
    T* storage = static_cast<T*>(::operator new(capacity * sizeof(T)));
    if (used > 0) std::memcpy(static_cast<void*>(storage), raw(0), used * sizeof(T));
    ::operator delete(elements);
    elements = storage;
    reserved = capacity;
}

template <class T>
void* ArrayM<T>::addAt(size_t position) {
    if (position > used) {
        CMN_ASSERT_MSG(position <= used, "Attempt to add past end of ArrayM");
        position = used;
    }
    if (used == reserved) grow();
    if (position < used) {
        std::memmove(raw(position + 1), raw(position), (used - position) * sizeof(T));
    } else {
        CMN_ASSERT(position == used);
    }
    ++used;
    return raw(position);
}

template <class T>
void ArrayM<T>::remove(size_t position) {
    if (position >= used) {
        CMN_ASSERT(position < used);
        return;
    }
    std::memmove(raw(position), raw(position + 1), (used - position - 1) * sizeof(T));
    --used;
    if (used == 0) clear();
}
