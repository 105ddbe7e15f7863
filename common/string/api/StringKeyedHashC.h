// Intrusive hash table of elements keyed by a string.
#pragma once

#include "common/containr/HashTableC.h"
#include "common/string/api/BasicTypes.h"
#include "common/string/api/StringKeyedHashElemC.h"

// Elements derive from StringKeyedHashElemC; keys are passed to the
// HashTableC operations as the address of a StringC. The table owns the
// elements in it: its destructor destroys them all.
class StringKeyedHashC : public HashTableC {
public:
    // case_indep: keys hash with hashCodeCI and match with equalCI.
    explicit StringKeyedHashC(BooleanT case_indep) : case_indep(case_indep) {}
    ~StringKeyedHashC() override { destroyAll(); }

    // key points to a StringC.
    HashValT hashOf(HashKeyCP key) const override;

    BooleanT case_indep;
};
