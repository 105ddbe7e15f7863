// Growable array of strings that owns its elements.
#pragma once

#include "common/containr/BlobArrayC.h"
#include "common/string/api/BasicTypes.h"
#include "common/string/api/StringC.h"

// Each 8-byte slot holds one StringC handle constructed in place; removing,
// destroying or clearing an element releases its string.
//
// Slot order: the two destructor slots, clear, destroy(void*), resize (that
// of BlobArrayC), sort(), sort(compare, closure).
class StringArrayC : public BlobArrayC {
public:
    StringArrayC();
    StringArrayC(const StringArrayC& other);
    // The strings a null-terminated list of pointers points to; a null list
    // gives an empty array.
    explicit StringArrayC(const StringC* const* list);
    ~StringArrayC() override;

    // Releases every string, then frees the storage.
    void clear() override;
    // Releases the string in the slot at element.
    void destroy(void* element) override;
    // Orders by StringC::compare (code points).
    virtual void sort();
    // Orders by compare(closure, a, b): negative, zero or positive.
    virtual void sort(int (*compare)(void* closure, StringC a, StringC b), void* closure);
    // Orders the raw slots (each holds one StringC) with the array quicksort.
    using BlobArrayC::sort;

    StringArrayC& operator=(const StringArrayC& other);
    StringArrayC& operator+=(const StringArrayC& other);
    void add(const StringArrayC& other);
    void add(StringC s);
    // Inserts before position (0 to size()).
    void add(size_t position, StringC s);
    // Assigns to the element at position (below size()).
    void put(size_t position, StringC s);

    // The element at position. Reading at or past the end is a broken
    // invariant: test size() first.
    StringC& operator[](size_t position);
    const StringC& operator[](size_t position) const;

    // Release the string at position and close the gap.
    void remove(size_t position);
    void destroy(size_t position);
    // Releases every string, last first.
    void destroyAll();

private:
    StringC* slot(size_t position) const;
};
