// UnixComClassEntryC and UnixComClassTableC: the registered class factories
// of the component registry, keyed by class identifier.
#pragma once

#include "common/comlib/ComGuidC.h"
#include "common/comlib/IClassFactory.h"
#include "common/containr/HashElemI.h"
#include "common/containr/HashTableC.h"

// One registration. The entry takes no reference on the factory. Destroying
// an entry that is still in a table first takes it out.
//
// Slots: those of HashElemI.
class UnixComClassEntryC : public HashElemI {
public:
    UnixComClassEntryC(const JexGuidT& clsid, IClassFactory* factory, unsigned long handle)
        : m_CLSID(clsid), m_Factory(factory), hash_next(nullptr), hash_val(0),
          m_Handle(handle) {}
    ~UnixComClassEntryC() override;
    UnixComClassEntryC(const UnixComClassEntryC&) = delete;
    UnixComClassEntryC& operator=(const UnixComClassEntryC&) = delete;

    ListElemI** next_p() override { return &hash_next; }
    ListElemI** prev_p() override { return nullptr; }
    HashValT& hash_r() override { return hash_val; }
    // The address of m_CLSID (a ComGuidC).
    HashKeyCP key() override { return &m_CLSID; }
    BooleanT matches(HashKeyCP key, const HashTableC* table) override;
    void destroy() override { delete this; }
    using HashElemI::dump;

    IClassFactory* GetFactory() const { return m_Factory; }
    JexGuidT GetCLSID() const { return m_CLSID; }

    ComGuidC m_CLSID;
    IClassFactory* m_Factory;
    ListElemI* hash_next;
    HashValT hash_val;
    // The registration handle, unique for the table's life.
    unsigned long m_Handle;
};

// Keys are ComGuidC; the hash is that of the brace text form. Handles come
// from a counter that never repeats, so a stale handle names nothing.
class UnixComClassTableC : public HashTableC {
public:
    UnixComClassTableC() : m_LastHandle(0) {}
    ~UnixComClassTableC() override;
    HashValT hashOf(HashKeyCP key) const override;

    UnixComClassEntryC* Find(const JexGuidT& clsid) const;
    UnixComClassEntryC* FindHandle(unsigned long handle) const;
    // A new handle, never 0.
    unsigned long NextHandle();

    unsigned long m_LastHandle;
};
