// ComRegistryI: the component registry's interface for class objects.
#pragma once

#include "common/comlib/IClassFactory.h"
#include "common/comlib/IUnknown.h"

// {FA199261-85EB-11D3-9C01-004005E12D13}
inline constexpr JEXGUID IID_ComRegistry = {
    0xFA199261, 0x85EB, 0x11D3, {0x9C, 0x01, 0x00, 0x40, 0x05, 0xE1, 0x2D, 0x13}};

// Slots: the three of IUnknown, then the seven below in this order. Plug-in
// modules built apart call through this table.
class ComRegistryI : public IUnknown {
public:
    virtual JexResultT Initialize() = 0;
    virtual JexResultT Finalize() = 0;
    // A new instance of the registered class clsid seen as iid (the
    // factory's CreateInstance); 0x80000005 when clsid is not registered.
    virtual JexResultT GetInstance(const JexGuidT& clsid, const JexGuidT& iid,
                                   IUnknown** out) = 0;
    // Registers factory under clsid and writes the registration handle (never
    // 0) into *handle; 0x80000001 when clsid is registered already. The
    // registry takes no reference on the factory.
    virtual JexResultT RegisterClassObject(const JexGuidT& clsid, IClassFactory* factory,
                                           unsigned long* handle) = 0;
    // 0x80000001 when handle names no current registration.
    virtual JexResultT UnRegisterClassObject(unsigned long handle) = 0;
    // The factory with one reference for the caller; 0x80000005 when clsid
    // is not registered, 0x80000009 for a null out.
    virtual JexResultT GetClassObject(const JexGuidT& clsid, IClassFactory** out) = 0;
    virtual JexResultT InitializeEx(JexLongT flags) = 0;

protected:
    ~ComRegistryI() = default;
};
