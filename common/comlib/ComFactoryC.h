// ComFactoryC: the reference-counted base of every class factory.
#pragma once

#include "common/comlib/IClassFactory.h"
#include "common/containr/AtomicM.h"
#include "common/string/api/StringC.h"

// A new factory holds one reference (its creator's). References to
// factories do not count as live objects in ComServerCounterC. A derived
// factory supplies CreateObject only.
//
// Slots: the five of IClassFactory, the destructors, CreateObject.
class ComFactoryC : public IClassFactory {
public:
    // name: the class's short name for trace lines; description: by
    // convention the versioned class-id string.
    ComFactoryC(const StringC& name, const StringC& description);

    // IID_IUnknown and IID_IClassFactory, both the factory itself.
    JexResultT QueryInterface(const JEXGUID& iid, void** out) override;
    JexLongT AddRef() override;
    JexLongT Release() override;
    // CreateObject, then the new object's QueryInterface(iid, out) between an
    // AddRef and a Release: a failed query deletes the object. 0x80000003
    // when CreateObject makes nothing.
    JexResultT CreateInstance(IUnknown* outer, const JEXGUID& iid, void** out) override;
    JexResultT LockServer(JexBooleanT lock) override;

    virtual ~ComFactoryC();
    // A new object of the class with a reference count of 0, or null.
    virtual IUnknown* CreateObject() = 0;

    StringC GetName() const { return m_Name; }
    StringC GetDescription() const { return m_Description; }

    AtomicM<unsigned long> m_RefCount;
    const StringC m_Name;
    const StringC m_Description;
};

// Makes a new factory (with its one reference): a derived factory's Clone.
typedef ComFactoryC* (*ComFactoryCreateFPT)();
