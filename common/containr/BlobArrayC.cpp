#include "common/containr/BlobArrayC.h"

#include <cstring>

#include "common/cmnlib/assert.h"
#include "common/containr/ArrayGrowth.h"
#include "common/containr/quicksort.h"

BlobArrayC::BlobArrayC(size_t elemSize)
    : elem_size(elemSize), contents(nullptr), used(0), reserved(0) {}

BlobArrayC::~BlobArrayC() { BlobArrayC::clear(); }

void BlobArrayC::clear() {
    delete[] contents;
    contents = nullptr;
    used = 0;
    reserved = 0;
}

void BlobArrayC::resize() {
    size_t capacity = nextArrayCapacity(reserved);
    char* storage = new char[capacity * elem_size];
    if (used > 0) std::memcpy(storage, contents, used * elem_size);
    delete[] contents;
    contents = storage;
    reserved = capacity;
}

void* BlobArrayC::operator[](size_t i) const { return i < used ? slot(i) : nullptr; }

void* BlobArrayC::addAt(size_t i) {
    if (i > used) {
        CMN_ASSERT_MSG(false, "Attempt to add past end of BlobArrayC");
        i = used;
    }
    if (used == reserved) resize();
    if (i < used) std::memmove(slot(i + 1), slot(i), (used - i) * elem_size);
    ++used;
    return slot(i);
}

void BlobArrayC::add(size_t i, const void* element) {
    std::memcpy(addAt(i), element, elem_size);
}

void BlobArrayC::put(size_t i, const void* element) {
    if (i >= used) {
        CMN_ASSERT_MSG(false, "Attempt to put past end of BlobArrayC");
        return;
    }
    std::memcpy(slot(i), element, elem_size);
}

void BlobArrayC::remove(size_t i) {
    if (i >= used) {
        CMN_ASSERT_MSG(false, "Attempt to remove past end of BlobArrayC");
        return;
    }
    std::memmove(slot(i), slot(i + 1), (used - i - 1) * elem_size);
    --used;
    if (used == 0) clear();
}

void BlobArrayC::destroy(size_t i) {
    if (i >= used) {
        CMN_ASSERT_MSG(false, "Attempt to destroy element past end of BlobArrayC");
        return;
    }
    destroy(static_cast<void*>(slot(i)));
    remove(i);
}

void BlobArrayC::destroyAll() {
    while (used > 0) destroy(used - 1);
}

void BlobArrayC::sort(int (*cmp)(void* closure, const void* a, const void* b), void* closure) {
    quicksort(contents, used, elem_size, cmp, closure);
}
