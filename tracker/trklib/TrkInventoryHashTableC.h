// TrkInventoryHashTableC: top-level inventory elements keyed by their
// fingerprint text (case-sensitive); several entries may share a key.
#pragma once

#include "common/string/api/StringKeyedHashC.h"
#include "common/string/api/StringKeyedHashElemC.h"

class TrkInventoryEntityC;

// One entry: it holds one reference to its element, given up when the
// entry is destroyed.
class TrkInventoryHashElemC : public StringKeyedHashElemC {
public:
    TrkInventoryHashElemC(const StringC& fingerprint, TrkInventoryEntityC* entity);
    ~TrkInventoryHashElemC() override;
    TrkInventoryEntityC* GetEntity() const { return m_Entity; }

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
};
