// HWClassI: the hardware class provider interface, the instance record a
// provider hands back for each piece of hardware it finds, and the
// case-insensitive property map that carries instance properties and a
// class key's configuration values.
#pragma once

#include "common/comlib/IUnknown.h"
#include "common/comlib/JexTypes.h"
#include "common/containr/ArrayM.h"
#include "common/containr/RefCountC.h"
#include "common/containr/RefM.h"
#include "common/string/api/StringC.h"
#include "common/string/api/StringMapCIM.h"

// {AC785838-61EA-11DE-BBEE-00306E0AD8BD}
inline constexpr JEXGUID IID_TQMHWClass = {
    0xAC785838, 0x61EA, 0x11DE, {0xBB, 0xEE, 0x00, 0x30, 0x6E, 0x0A, 0xD8, 0xBD}};

// Keys hashed and compared ignoring case; iteration in hash order.
class PropertyMap : public StringMapCIM<StringC, StringC> {
public:
    virtual ~PropertyMap();
    // The value under key, or the empty text.
    StringC get(const StringC& key) const;
    // Replaces an entry whose key is equal ignoring case, key case included.
    void set(const StringC& key, const StringC& value) { put(key, value); }
};

// One piece of hardware: class, name, evidence and named values.
class HWInstance : public RefCountC {
public:
    HWInstance(StringC p_Class, StringC p_Name, StringC p_Evidence);
    ~HWInstance() override;

    // The last call for a name (ignoring case) wins, with its letter case.
    void AddProperty(StringC p_Name, StringC p_Value);
    StringC GetProperty(StringC p_Name) const;
    StringC GetClass() const { return m_Class; }
    StringC GetName() const { return m_Name; }
    StringC GetEvidence() const { return m_Evidence; }
    void SetName(StringC p_Name) { m_Name = p_Name; }
    PropertyMap& GetProperties() { return m_Properties; }
    const PropertyMap& GetProperties() const { return m_Properties; }

    StringC m_Class;
    StringC m_Name;
    StringC m_Evidence;
    PropertyMap m_Properties;
};

typedef RefM<HWInstance> HWInstanceRef;
typedef ArrayM<RefM<HWInstance> > HWInstanceArray;

// Slot order (a binary interface): QueryInterface, AddRef, Release,
// GetInventory, PopulateInstance.
class HWClassI : public IUnknown {
public:
    // Appends this provider's instances, each of class p_Class. A result of
    // 0x80000000 or above is a failure; what was appended still counts.
    virtual JexResultT GetInventory(HWInstanceArray& p_Inventory, StringC p_Class,
                                    const PropertyMap& p_Params) = 0;
    virtual JexResultT PopulateInstance(HWInstanceRef p_Instance) = 0;

protected:
    ~HWClassI() = default;
};
