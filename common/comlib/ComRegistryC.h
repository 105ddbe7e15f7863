// ComRegistryC: the component registry of a deliverable, with both registry
// interfaces, the singleton and the plug-in module functions.
#pragma once

#include "common/comlib/ComModuleC.h"
#include "common/comlib/ComNameRegistryI.h"
#include "common/comlib/ComNameSpaceC.h"
#include "common/comlib/ComRegistryI.h"
#include "common/containr/AtomicM.h"

// First table: the ten slots of ComRegistryI, then the four name operations,
// then the destructors; second table: the seven of ComNameRegistryI, leading
// to the same functions. A count of 0 after construction. The class objects
// are left to the platform's registry (UnixComRegistryC).
//
// Each deliverable links its own copy (shared libraries bind their own
// functions first), so each has a registry of its own. No locking beyond the
// singleton's creation: the registry is used from the main thread.
class ComRegistryC : public ComRegistryI, public ComNameRegistryI {
public:
    ComRegistryC();

    // IID_IUnknown and IID_ComRegistry: the ComRegistryI part;
    // IID_ComNameRegistry: the ComNameRegistryI part.
    JexResultT QueryInterface(const JEXGUID& iid, void** out) override;
    JexLongT AddRef() override;
    JexLongT Release() override;
    // Initialize(); the flags are traced only.
    JexResultT InitializeEx(JexLongT flags) override;

    // GetInstance of the class bound to name; 0x80000005 when it is not.
    JexResultT GetInstance(const JexStringT& name, const JexGuidT& iid, IUnknown** out) override;
    // Creates the levels of name and binds its class name there.
    JexResultT RegisterClassName(JexStringT name, JexGuidT clsid) override;
    // Unbinds the class name in the level of name; nothing when the level
    // does not exist.
    JexResultT UnRegisterClassName(JexStringT name) override;
    // Looks the class name up in the level of name, or in the root when the
    // level does not exist.
    JexResultT FindCLSID(JexStringT name, JexGuidT* clsid) override;

    virtual ~ComRegistryC();

    using ComRegistryI::GetInstance;

    // The registry of the deliverable, made on first use with one reference
    // of its own.
    static ComRegistryI* Instance();
    // Installs registry when none is yet (else uses Instance()), takes one
    // reference for the caller and runs InitializeEx(flags).
    static JexResultT DeviceInitialize(ComRegistryI* registry, JexLongT flags);
    // Finalize, then gives back DeviceInitialize's reference; when only the
    // singleton's own is left, the registry is destroyed and a later
    // Instance() makes a new one. Finalize's result.
    static JexResultT DeviceFinalize();
    // Loads the module name (without suffix) into *module and runs its
    // initialise entry with the registry, holding one registry reference
    // for the module. 0x80000001 with *module null when it cannot be loaded.
    static JexResultT RegisterModule(const StringC& name, ComModuleC** module);
    // The same for the module open at p_File (judged by the caller, loaded
    // through that descriptor).
    static JexResultT RegisterModule(const CodeFileC& p_File, ComModuleC** module);
    // Runs the module's finalise entry, gives back its reference and unloads
    // it. The module's objects and factories must be gone first.
    static JexResultT UnRegisterModule(ComModuleC* module);

    AtomicM<unsigned long> m_RefCount;
    ComNameSpaceC* m_RootNameSpace;

    static ComRegistryI* s_InstanceP;

private:
    // Takes loaded into *module and registers it, or deletes it when it
    // did not connect.
    static JexResultT registerLoaded(ComModuleC* loaded, ComModuleC** module);
    // The level of a well-formed name, or null.
    ComNameSpaceC* LevelOf(const StringC& name);
};
