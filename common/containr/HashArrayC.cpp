#include "common/containr/HashArrayC.h"

#include <new>

HashArrayC::~HashArrayC() { HashArrayC::clear(); }

void HashArrayC::clear() {
    for (size_t i = 0; i < used; ++i) {
        bucket(i)->clear();
    }
    BlobArrayC::clear();
}

HashListC* HashArrayC::grow(HashTableC* table) {
    return new (addAt(used)) HashListC(table);
}
