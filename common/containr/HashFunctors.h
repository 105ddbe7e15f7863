// Hash and equality functors of the map templates.
#pragma once

#include "common/containr/HashElemI.h"
#include "common/string/api/BasicTypes.h"

// Specialised per key type; other libraries add their own (StringC).
template <class K>
struct hashOf;

// The low 32 bits of the key.
template <>
struct hashOf<unsigned long> {
    HashValT operator()(const unsigned long& key) const { return static_cast<HashValT>(key); }
};

// (key + 12345) * 1103515245 modulo 2^32, the key taken as unsigned 32 bits.
template <>
struct hashOf<int> {
    HashValT operator()(const int& key) const {
        return (static_cast<HashValT>(key) + 12345u) * 1103515245u;
    }
};

// The key type's equality operator.
template <class K>
struct equal {
    BooleanT operator()(const K& a, const K& b) const { return a == b; }
};
