// Element of a StringKeyedHashC: a caller class derives from it.
#pragma once

#include <cstdio>

#include "common/containr/HashElemI.h"
#include "common/string/api/StringC.h"

// Its key is keyval, compared as the holding table's case_indep says.
// Deleting an element that is still in a table first takes it out.
//
// Slot order: those of HashElemI (destructor, next_p, prev_p, dump(FILE*),
// hash_r, key, matches, destroy, dump(FILE*, HashValT)).
class StringKeyedHashElemC : public HashElemI {
public:
    // In no table: link and hash 0.
    explicit StringKeyedHashElemC(StringC key) : keyval(key), hash_next(nullptr), hash_val(0) {}
    ~StringKeyedHashElemC() override;
    StringKeyedHashElemC(const StringKeyedHashElemC&) = delete;
    StringKeyedHashElemC& operator=(const StringKeyedHashElemC&) = delete;

    ListElemI** next_p() override { return &hash_next; }
    ListElemI** prev_p() override { return nullptr; }
    HashValT& hash_r() override { return hash_val; }
    // The address of keyval. StringMapElementC hides it on purpose with
    // a key() of its own; gcc names the hidden one.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Woverloaded-virtual"
    HashKeyCP key() override { return &keyval; }
#pragma GCC diagnostic pop
    // key points to a StringC; table is a StringKeyedHashC (null: exact match).
    BooleanT matches(HashKeyCP key, const HashTableC* table) override;
    // Deletes the element through its virtual destructor.
    void destroy() override { delete this; }
    // "\"%s\"@%p(0x%lX)": key, element, cached hash & mask.
    void dump(FILE* stream, HashValT mask) override;
    using HashElemI::dump;

    StringC keyval;
    ListElemI* hash_next;
    HashValT hash_val;
};
