// Hash and equality functors for maps keyed by StringC.
#pragma once

#include "common/containr/HashFunctors.h"
#include "common/string/api/BasicTypes.h"
#include "common/string/api/StringC.h"

// hashCode(): hashBlock of the UTF-8 bytes.
template <class K>
struct StringMapHashOf {
    HashValT operator()(const K& key) const { return key.hashCode(); }
};

// hashCodeCI(): equal for keys that equalCI finds equal.
template <class K>
struct StringMapHashCIOf {
    HashValT operator()(const K& key) const { return key.hashCodeCI(); }
};

template <class K>
struct StringMapEqualCI {
    BooleanT operator()(const K& a, const K& b) const { return a.equalCI(b); }
};

// The default hash of a HashMapM keyed by StringC.
template <>
struct hashOf<StringC> : StringMapHashOf<StringC> {};
