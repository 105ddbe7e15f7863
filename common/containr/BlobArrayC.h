// Growable array of fixed-size blobs moved by byte copy.
#pragma once

#include <cstddef>

// The array owns its storage; what an element holds is freed only through
// destroy/destroyAll and the subclass's destroy(void*).
//
// Slot order: destructor, clear, destroy(void*), resize.
class BlobArrayC {
public:
    explicit BlobArrayC(size_t elemSize);
    virtual ~BlobArrayC();
    BlobArrayC(const BlobArrayC&) = delete;
    BlobArrayC& operator=(const BlobArrayC&) = delete;

    // Empties the array and frees the storage; element contents stay.
    virtual void clear();
    // Frees what the element at this address holds.
    virtual void destroy(void* element) = 0;
    // Grows the storage to the next capacity.
    virtual void resize();

    size_t size() const { return used; }
    // Address of element i, or null when i is not below size().
    void* operator[](size_t i) const;

    // Opens a slot at i (i at most size()) and returns its uninitialised address.
    void* addAt(size_t i);
    void add(size_t i, const void* element);
    void add(const void* element) { add(used, element); }
    void put(size_t i, const void* element);
    // Takes element i out; the last removal frees the storage.
    void remove(size_t i);
    // destroy(void*) on element i, then remove(i).
    void destroy(size_t i);
    // From the last element to the first.
    void destroyAll();
    void sort(int (*cmp)(void* closure, const void* a, const void* b), void* closure);

    size_t elem_size;
    char* contents;
    size_t used;
    size_t reserved;

protected:
    char* slot(size_t i) const { return contents + i * elem_size; }
};
