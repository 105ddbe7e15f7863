// TrkInventoryHashTableC: top-level inventory elements keyed by their
// fingerprint text (case-sensitive); several entries may share a key.
#pragma once

#include "common/containr/HashIteratorC.h"
#include "common/string/api/StringKeyedHashC.h"
#include "common/string/api/StringKeyedHashElemC.h"

class TrkInventoryEntityC;

// One entry: it holds one reference to its element, given up when the
// entry is destroyed.
//
// Slots after the base's: GetKey, GetEntity, SetEntity.
class TrkInventoryHashElemC : public StringKeyedHashElemC {
public:
    TrkInventoryHashElemC(const StringC& fingerprint, TrkInventoryEntityC* entity);
    ~TrkInventoryHashElemC() override;

    // The fingerprint.
    virtual StringC GetKey() const { return keyval; }
    // The element with one new reference for the caller.
    virtual TrkInventoryEntityC* GetEntity() const;
    // Holds entity (with a reference of its own) in place of the element
    // held; 0.
    virtual ErrorT SetEntity(TrkInventoryEntityC* entity);

    // The element held, without a new reference.
    TrkInventoryEntityC* Entity() const { return m_Entity; }

protected:
    // Takes over a reference to entity that the caller holds.
    struct AdoptT {};
    TrkInventoryHashElemC(const StringC& fingerprint, TrkInventoryEntityC* entity, AdoptT)
        : StringKeyedHashElemC(fingerprint), m_Entity(entity) {}

private:
    TrkInventoryEntityC* m_Entity;
};

class TrkInventoryHashTableC : public StringKeyedHashC {
public:
    TrkInventoryHashTableC() : StringKeyedHashC(false) {}
    // Inserts the entry; equal keys coexist.
    void add(TrkInventoryHashElemC* elem) { HashTableC::add(elem); }
    // The first entry with that key, or null.
    TrkInventoryHashElemC* get(const StringC& key) const {
        return static_cast<TrkInventoryHashElemC*>(HashTableC::get(&key));
    }
    // The next entry after elem with that key, or null.
    TrkInventoryHashElemC* next(TrkInventoryHashElemC* elem, const StringC& key) const {
        return static_cast<TrkInventoryHashElemC*>(HashTableC::next(elem, &key));
    }
    // Unlinks the entry (not destroyed); true when it was in the table.
    BooleanT remove(TrkInventoryHashElemC* elem) { return HashTableC::remove(elem); }
    // Destroys every entry as HashTableC::destroyAll does, asking for the
    // entries of the buckets ahead, their keys and elements, before they are
    // reached: the buckets' order is the keys' and none of it is in a cache.
    void destroyAll();
};

// Walks a table in bucket order, each chain from its head. Without
// duplicates only the first entry of each key met in a chain is returned.
// A table changed since the iterator was made ends the walk (null).
class TrkInventoryHashIteratorC : public HashIteratorC {
public:
    TrkInventoryHashIteratorC(const TrkInventoryHashTableC* table, BooleanT allowDuplicates)
        : HashIteratorC(table, allowDuplicates) {}
    TrkInventoryHashElemC* next() {
        ErrorT err = 0;
        return static_cast<TrkInventoryHashElemC*>(HashIteratorC::next(err));
    }
    TrkInventoryHashElemC* current() {
        ErrorT err = 0;
        return static_cast<TrkInventoryHashElemC*>(HashIteratorC::current(err));
    }
};
