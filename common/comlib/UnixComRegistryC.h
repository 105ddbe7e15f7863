// UnixComRegistryC: the component registry of this platform, with the table
// of registered class factories.
#pragma once

#include "common/comlib/ComRegistryC.h"
#include "common/comlib/UnixComClassEntryC.h"

// The registry takes no reference on registered factories: the registering
// side keeps them alive while registered. Registrations still present at
// destruction are freed; their factories are not touched.
class UnixComRegistryC : public ComRegistryC {
public:
    UnixComRegistryC();
    ~UnixComRegistryC() override;

    // Mark the start and end of use; registrations are kept.
    JexResultT Initialize() override;
    JexResultT Finalize() override;
    JexResultT GetInstance(const JexGuidT& clsid, const JexGuidT& iid, IUnknown** out) override;
    JexResultT RegisterClassObject(const JexGuidT& clsid, IClassFactory* factory,
                                   unsigned long* handle) override;
    JexResultT UnRegisterClassObject(unsigned long handle) override;
    JexResultT GetClassObject(const JexGuidT& clsid, IClassFactory** out) override;
    JexResultT GetInstance(const JexStringT& name, const JexGuidT& iid, IUnknown** out) override;

    UnixComClassTableC m_RegTable;
};
