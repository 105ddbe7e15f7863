// Map element holding copies of a key and a value.
#pragma once

#include "common/containr/HashElemI.h"
#include "common/containr/HashMapFwd.h"

template <class K, class V>
class HashElemM : public HashElemI {
public:
    HashElemM(const K& key, const V& value) : list_next(nullptr), hash_val(0), k(key), e(value) {}
    // The copy is in no table.
    HashElemM(const HashElemM& other)
        : HashElemI(), list_next(nullptr), hash_val(0), k(other.k), e(other.e) {}
    HashElemM& operator=(const HashElemM&) = delete;

    ListElemI** next_p() override { return &list_next; }
    ListElemI** prev_p() override { return nullptr; }
    HashValT& hash_r() override { return hash_val; }
    HashKeyCP key() override { return &k; }
    BooleanT matches(HashKeyCP key, const HashTableC*) override {
        return k == *static_cast<const K*>(key);
    }
    void destroy() override { delete this; }

    const K& Key() const { return k; }
    operator V&() { return e; }

    ListElemI* list_next;
    HashValT hash_val;
    K k;
    V e;
};
