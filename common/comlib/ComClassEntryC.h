// ComClassEntryC and ComClassTableC: the class names bound at one level of
// the class-name space.
#pragma once

#include "common/comlib/ComGuidC.h"
#include "common/containr/HashElemI.h"
#include "common/containr/HashTableC.h"
#include "common/string/api/StringC.h"

// One binding: a lower-case class name (without levels) and its class
// identifier. Destroying an entry that is still in a table first takes it
// out.
//
// Slots: those of HashElemI.
class ComClassEntryC : public HashElemI {
public:
    ComClassEntryC(const StringC& key, const JexGuidT& clsid)
        : m_Key(key), m_CLSID(clsid), hash_next(nullptr), hash_val(0) {}
    ~ComClassEntryC() override;
    ComClassEntryC(const ComClassEntryC&) = delete;
    ComClassEntryC& operator=(const ComClassEntryC&) = delete;

    ListElemI** next_p() override { return &hash_next; }
    ListElemI** prev_p() override { return nullptr; }
    HashValT& hash_r() override { return hash_val; }
    // The address of m_Key (a StringC).
    HashKeyCP key() override { return &m_Key; }
    BooleanT matches(HashKeyCP key, const HashTableC* table) override;
    void destroy() override { delete this; }
    using HashElemI::dump;

    JexGuidT GetCLSID() const { return m_CLSID; }

    const StringC m_Key;
    const ComGuidC m_CLSID;
    ListElemI* hash_next;
    HashValT hash_val;
};

// Keys are StringC; the hash is that of their UTF-8 bytes. The table does not
// destroy its entries: their level does.
class ComClassTableC : public HashTableC {
public:
    ~ComClassTableC() override;
    HashValT hashOf(HashKeyCP key) const override;
};
