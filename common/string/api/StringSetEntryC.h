// One member of a StringSetC: the table link and the string itself.
#pragma once

#include <cstdio>

#include "common/containr/HashElemI.h"
#include "common/string/api/StringC.h"

// Owned by its set. Deleting an entry that is still in a set first takes it
// out.
//
// Slot order: those of HashElemI (destructor, next_p, prev_p, dump(FILE*),
// hash_r, key, matches, destroy, dump(FILE*, HashValT)).
class StringSetEntryC : public HashElemI, public StringC {
public:
    explicit StringSetEntryC(const StringC& s) : StringC(s), hash_next(nullptr), hash_val(0) {}
    ~StringSetEntryC() override;
    StringSetEntryC(const StringSetEntryC&) = delete;
    StringSetEntryC& operator=(const StringSetEntryC&) = delete;

    ListElemI** next_p() override { return &hash_next; }
    ListElemI** prev_p() override { return nullptr; }
    HashValT& hash_r() override { return hash_val; }
    // The address of the member string.
    HashKeyCP key() override { return static_cast<const StringC*>(this); }
    // key points to a StringC; table is a StringSetC (null: exact match).
    BooleanT matches(HashKeyCP key, const HashTableC* table) override;
    void destroy() override { delete this; }
    // "\"%s\"@%p(0x%lX)": member, entry, cached hash & mask.
    void dump(FILE* stream, HashValT mask) override;
    using HashElemI::dump;

    const StringC& value() const { return *this; }

    ListElemI* hash_next;
    HashValT hash_val;
};
