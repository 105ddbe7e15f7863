// Hashing, matching and dumping of string keys, shared by the string set and
// the string-keyed tables.
#pragma once

#include <cstdio>

#include "common/containr/HashTableC.h"
#include "common/string/api/BasicTypes.h"
#include "common/string/api/StringC.h"

namespace stringkey {

inline HashValT hashOf(HashKeyCP key, BooleanT caseIndep) {
    const StringC& s = *static_cast<const StringC*>(key);
    return caseIndep ? s.hashCodeCI() : s.hashCode();
}

inline BooleanT matches(const StringC& held, HashKeyCP key, BooleanT caseIndep) {
    const StringC& other = *static_cast<const StringC*>(key);
    return caseIndep ? held.equalCI(other) : held == other;
}

// "\"%s\"@%p(0x%lX)": the text in the system encoding, the element, its hash.
void dump(FILE* stream, const StringC& held, const void* element, HashValT hash);

}  // namespace stringkey
