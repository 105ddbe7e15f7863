// Typed hash map over HashTableC; owns its elements.
#pragma once

#include "common/containr/ArrayM.h"
#include "common/containr/HashElemM.h"
#include "common/containr/HashIteratorM.h"
#include "common/containr/HashMapFwd.h"
#include "common/containr/HashResultM.h"
#include "common/containr/HashTableC.h"

// Keys and values are copies inside the elements; a pointer value's object
// is not deleted with its element. clear() and the destructor delete every
// element. Equal keys may coexist (add); the newest is found first.
template <class K, class V, class H, class E>
class HashMapM : public HashTableC {
public:
    typedef HashElemM<K, V> ElemT;
    typedef HashResultM<K, V, H, E> ResultT;
    typedef HashIteratorM<K, V, H, E> IteratorT;

    explicit HashMapM(const H& hash = H(), const E& eq = E()) : hashFunc(hash), equalFunc(eq) {}
    ~HashMapM() override { clear(); }

    HashValT hashOf(HashKeyCP key) const override { return hashFunc(*static_cast<const K*>(key)); }
    BooleanT matches(HashElemI* element, HashKeyCP key) const override {
        return equalFunc(static_cast<ElemT*>(element)->Key(), *static_cast<const K*>(key));
    }

    size_t size() const { return count; }
    // The first element with the key (not owned).
    ResultT get(const K& key) const {
        return ResultT(self(), static_cast<ElemT*>(HashTableC::get(keyOf(key))));
    }
    // Adds without replacing.
    void add(const K& key, const V& value) { HashTableC::add(new ElemT(key, value)); }
    // Replaces the first element with an equal key; the result owns it.
    ResultT put(const K& key, const V& value) {
        ElemT* old = static_cast<ElemT*>(HashTableC::remove(keyOf(key)));
        HashTableC::add(new ElemT(key, value));
        return ResultT(this, old, old != nullptr);
    }
    // Removes the first element with the key; the result owns it.
    ResultT remove(const K& key) {
        ElemT* old = static_cast<ElemT*>(HashTableC::remove(keyOf(key)));
        return ResultT(this, old, old != nullptr);
    }
    // Unlinks the element (the caller owns it).
    BooleanT remove(ElemT* element) { return HashTableC::remove(static_cast<HashElemI*>(element)); }
    // Deletes every element.
    void clear() { destroyAll(); }

    IteratorT getIter(BooleanT allowDups) { return IteratorT(this, allowDups); }
    // A new array (the caller deletes it) of every key, duplicates included,
    // in iteration order.
    ArrayM<K>* keys() const {
        ArrayM<K>* out = new ArrayM<K>;
        HashIteratorC it(this, true);
        ErrorT err = 0;
        for (HashElemI* e = it.current(err); e != nullptr && err == 0; e = it.next(err)) {
            out->add(static_cast<ElemT*>(e)->Key());
        }
        return out;
    }

    H hashFunc;
    E equalFunc;

private:
    static HashKeyCP keyOf(const K& key) { return static_cast<HashKeyCP>(&key); }
    HashMapM* self() const { return const_cast<HashMapM*>(this); }
};
