// Result of a map lookup: an element of the map, or one taken out of it.
#pragma once

#include <type_traits>

#include "common/cmnlib/assert.h"
#include "common/containr/HashElemM.h"
#include "common/containr/HashMapFwd.h"
#include "common/string/api/BasicTypes.h"

// A result that owns its element (from put or remove by key) deletes it when
// it dies; copies of an owning result own copies of the element.
template <class K, class V, class H, class E>
class HashResultM {
public:
    typedef HashMapM<K, V, H, E> MapT;
    typedef HashElemM<K, V> ElemT;

    HashResultM(MapT* map = nullptr, ElemT* element = nullptr, BooleanT owns = false)
        : mp(map), ep(element), delete_elem(owns) {}
    HashResultM(const HashResultM& other)
        : mp(other.mp), ep(copyOf(other)), delete_elem(other.delete_elem) {}
    HashResultM& operator=(const HashResultM& other) {
        if (this == &other) return *this;
        ElemT* taken = copyOf(other);
        dropOwned();
        mp = other.mp;
        ep = taken;
        delete_elem = other.delete_elem;
        return *this;
    }
    virtual ~HashResultM() { dropOwned(); }

    BooleanT found() const { return ep != nullptr; }
    const V& Value() const {
        CMN_ASSERT(found());
        return ep->e;
    }
    operator const V&() const { return Value(); }
    const K& Key() const { return ep->Key(); }
    // Member access on the value: through it when it is a pointer, else to it.
    typename std::conditional<std::is_pointer<V>::value, V, const V*>::type operator->() const {
        return arrow(Value(), std::is_pointer<V>());
    }

    // The next element of the map with an equal key (not owned).
    HashResultM next() const {
        if (!found()) return HashResultM(mp);
        return HashResultM(mp, static_cast<ElemT*>(mp->HashTableC::next(ep, ep->key())));
    }
    // Unlinks the element from the map, deletes it and forgets it.
    BooleanT remove() {
        if (!found()) return false;
        if (ep->inSomeTable()) mp->HashTableC::remove(static_cast<HashElemI*>(ep));
        delete ep;
        ep = nullptr;
        delete_elem = false;
        return true;
    }

    MapT* mp;
    ElemT* ep;
    BooleanT delete_elem;

private:
    static V arrow(const V& value, std::true_type) { return value; }
    static const V* arrow(const V& value, std::false_type) { return &value; }
    static ElemT* copyOf(const HashResultM& other) {
        return other.delete_elem && other.ep != nullptr ? new ElemT(*other.ep) : other.ep;
    }
    void dropOwned() {
        if (delete_elem) delete ep;
        ep = nullptr;
        delete_elem = false;
    }
};
