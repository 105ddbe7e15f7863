// ComNameRegistryI: the component registry's interface for class names.
#pragma once

#include "common/comlib/IUnknown.h"

// {81707A51-8504-11D3-9C00-004005E12D13}
inline constexpr JEXGUID IID_ComNameRegistry = {
    0x81707A51, 0x8504, 0x11D3, {0x9C, 0x00, 0x00, 0x40, 0x05, 0xE1, 0x2D, 0x13}};

// Slots: the three of IUnknown, then the four below in this order. Names are
// "Class" or "level.level:Class", compared ignoring case, in the system 8-bit
// encoding.
class ComNameRegistryI : public IUnknown {
public:
    // A new instance of the class bound to name; 0x80000005 when the name is
    // not bound or its class has no registered factory.
    virtual JexResultT GetInstance(const JexStringT& name, const JexGuidT& iid,
                                   IUnknown** out) = 0;
    // Binds (or rebinds) name to clsid; 0, or 0x80000006 for a malformed name.
    virtual JexResultT RegisterClassName(JexStringT name, JexGuidT clsid) = 0;
    // 0 whether or not the name was bound; 0x80000006 for a malformed name.
    virtual JexResultT UnRegisterClassName(JexStringT name) = 0;
    // 0 with the bound identifier, or 0x80000005 with GUID_NULL.
    virtual JexResultT FindCLSID(JexStringT name, JexGuidT* clsid) = 0;

protected:
    ~ComNameRegistryI() = default;
};
