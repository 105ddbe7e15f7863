// A StringMapM with one value per key and value lookups.
#pragma once

#include "common/string/api/StringMapM.h"

// Arguments in the order value type, key type.
template <class V, class K = StringC>
class SimpleStringMapM : public StringMapM<V, K> {
public:
    // Replaces the value of an equal key (its old element is deleted at once).
    void add(const K& key, const V& value) { this->put(key, value); }
    // A copy of the value, or a default-made value when the key is absent.
    V get(const K& key) const {
        const typename StringMapM<V, K>::ResultT found = StringMapM<V, K>::get(key);
        return found.found() ? found.Value() : V();
    }
};
