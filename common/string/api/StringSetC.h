// Hash set of strings, optionally ignoring letter case.
#pragma once

#include <cstdio>

#include "common/containr/HashTableC.h"
#include "common/string/api/BasicTypes.h"
#include "common/string/api/StringC.h"
#include "common/string/api/StringSetEntryC.h"

// Members are StringSetEntryC elements owned by the set. With case_indep,
// strings that equalCI finds equal are one member. Iterate with a
// HashIteratorC; each element is a StringSetEntryC.
class StringSetC : public HashTableC {
public:
    explicit StringSetC(BooleanT case_indep) : case_indep(case_indep) {}
    ~StringSetC() override { HashTableC::destroyAll(); }

    // key points to a StringC: hashCodeCI with case_indep, else hashCode.
    HashValT hashOf(HashKeyCP key) const override;

    // Puts s in; an equal member already there is deleted, so with
    // case_indep the newest spelling stays.
    void add(StringC s);
    BooleanT contains(StringC s) const { return HashTableC::get(&s) != nullptr; }
    // Deletes the equal member, if any.
    void remove(StringC s);
    size_t size() const { return count; }
    // Deletes every member; the set stays usable.
    void clear() { HashTableC::destroyAll(); }
    // The table dump, each member as "\"%s\"@%p(0x%lX)".
    void dump(FILE* stream) const { HashTableC::dump(stream); }

    const BooleanT case_indep;
};
