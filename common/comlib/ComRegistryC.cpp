/*
 * Keeps the registry object of a deliverable, binds class names to identifiers in a tree of name
 * levels, and loads and unloads plug-in modules. The static functions reach the object through
 * s_InstanceP, which is read and changed under instanceLatch(). DeviceInitialize pairs with
 * DeviceFinalize and RegisterModule with UnRegisterModule: the first takes a registry reference,
 * the second gives it back. Name calls check the form of the name, then pass the whole name to the
 * level found for it.
 */
#include "common/comlib/ComRegistryC.h"

#include "common/cmnlib/assert.h"
#include "common/comlib/ComObjectSupport.h"
#include "common/comlib/ComTrace.h"
#include "common/comlib/UnixComRegistryC.h"
#include "common/error/api/ResultCodes.h"
#include "common/ipc/LatchC.h"

namespace {

const char c_className[] = "ComRegistryC";

StringC ascii(const char* text) { return StringC(text, StringC::CC_ASCII); }

StringC sys8(JexStringT text) { return StringC(text, StringC::CC_SYS8); }

// Guards the creation, installation and removal of s_InstanceP.
LatchC& instanceLatch() {
    // Made on first use and never deleted, so code running during static destruction can still
    // enter it.
    static LatchC* const s_latch = new LatchC;
    return *s_latch;
}

class InstanceHoldC {
public:
    InstanceHoldC() { instanceLatch().enter(); }
    ~InstanceHoldC() { instanceLatch().leave(); }
    InstanceHoldC(const InstanceHoldC&) = delete;
    InstanceHoldC& operator=(const InstanceHoldC&) = delete;
};

}  // namespace

ComRegistryI* ComRegistryC::s_InstanceP = nullptr;

ComRegistryC::ComRegistryC() : m_RefCount(0), m_RootNameSpace(nullptr) {
    if (TrcCOM()) {
        ComTrcOut(ascii("ComRegistryC::ComRegistryC()"), ArgListC());
    }
    m_RootNameSpace = new ComNameSpaceC();
}

ComRegistryC::~ComRegistryC() {
    if (TrcCOM()) {
        ComTrcOut(ascii("ComRegistryC::~ComRegistryC()"), ArgListC());
    }
    delete m_RootNameSpace;
}

JexResultT ComRegistryC::QueryInterface(const JEXGUID& iid, void** out) {
    // Both bases derive from IUnknown, so each cast names the base to take. IID_IUnknown and
    // IID_ComRegistry give the same pointer, which lets callers compare IUnknown pointers for
    // identity.
    IUnknown* registry = static_cast<ComRegistryI*>(this);
    IUnknown* names = static_cast<ComNameRegistryI*>(this);
    const ComInterfaceT table[] = {
        {&IID_IUnknown, registry}, {&IID_ComRegistry, registry}, {&IID_ComNameRegistry, names}};
    return ComQueryInterface(c_className, iid, out, table, 3);
}

JexLongT ComRegistryC::AddRef() { return ComAddRef(m_RefCount, c_className, COM_REF_OBJECT); }

JexLongT ComRegistryC::Release() {
    bool last = false;
    const JexLongT count = ComReleaseRef(m_RefCount, c_className, COM_REF_OBJECT, &last);
    if (last) {
        // The virtual destructor also runs a derived class's part. count is a local copy, so
        // returning it does not touch the deleted object.
        delete this;
    }
    return count;
}

JexResultT ComRegistryC::InitializeEx(JexLongT flags) {
    if (TrcCOM()) {
        ComTrcOut(ascii("ComRegistryC::InitializeEx(%ld)"), ArgListC(static_cast<long>(flags)));
    }
    return Initialize();
}

JexResultT ComRegistryC::GetInstance(const JexStringT& name, const JexGuidT& iid,
                                     IUnknown** out) {
    JexGuidT clsid = GUID_NULL;
    if (FindCLSID(name, &clsid) != 0) {
        return toJexResult(c_errNotFound);
    }
    return GetInstance(clsid, iid, out);
}

ComNameSpaceC* ComRegistryC::LevelOf(const StringC& name) {
    return m_RootNameSpace->FindNameSpace(name);
}

JexResultT ComRegistryC::RegisterClassName(JexStringT name, JexGuidT clsid) {
    const StringC text = sys8(name);
    if (!ComNameSpaceC::IsWellFormed(text)) {
        return toJexResult(c_errBadArgument);
    }
    // Creates the levels first, since LevelOf only looks them up and gives null for a missing one.
    m_RootNameSpace->CreateSubSpace(text);
    ComNameSpaceC* level = LevelOf(text);
    if (level == nullptr) {
        assertFatal("l_NameSpace != 0", __FILE__, __LINE__);
        return toJexResult(c_errFailure);
    }
    return level->RegisterClassName(name, clsid);
}

JexResultT ComRegistryC::UnRegisterClassName(JexStringT name) {
    const StringC text = sys8(name);
    if (!ComNameSpaceC::IsWellFormed(text)) {
        return toJexResult(c_errBadArgument);
    }
    ComNameSpaceC* level = LevelOf(text);
    // A name whose levels do not exist is bound nowhere: falling back to the
    // root would unbind a different name there.
    return level == nullptr ? 0 : level->UnRegisterClassName(name);
}

JexResultT ComRegistryC::FindCLSID(JexStringT name, JexGuidT* clsid) {
    if (clsid == nullptr) {
        return toJexResult(c_errNoOutPointer);
    }
    *clsid = GUID_NULL;
    // *clsid is already GUID_NULL here, so a malformed name leaves no old identifier behind.
    const StringC text = sys8(name);
    if (!ComNameSpaceC::IsWellFormed(text)) {
        return toJexResult(c_errNotFound);
    }
    ComNameSpaceC* level = LevelOf(text);
    return (level != nullptr ? level : m_RootNameSpace)->FindCLSID(name, clsid);
}

ComRegistryI* ComRegistryC::Instance() {
    InstanceHoldC hold;
    if (s_InstanceP == nullptr) {
        ComRegistryI* made = new UnixComRegistryC();
        CMN_ASSERT_MSG(made != nullptr, "s_InstanceP != 0");
        // This reference belongs to s_InstanceP, not to the caller of Instance().
        made->AddRef();
        s_InstanceP = made;
    }
    return s_InstanceP;
}

JexResultT ComRegistryC::DeviceInitialize(ComRegistryI* registry, JexLongT flags) {
    if (TrcCOM()) {
        ComTrcOut(ascii("ComRegistryC::DeviceInitialize(%p)"),
                  ArgListC(static_cast<const void*>(registry)));
    }
    ComRegistryI* used = nullptr;
    {
        InstanceHoldC hold;
        if (registry != nullptr && s_InstanceP == nullptr) {
            s_InstanceP = registry;
        }
        used = s_InstanceP;
    }
    // Instance() enters the latch itself, so it is called after the hold above has ended.
    if (used == nullptr) {
        used = Instance();
    }
    // The caller's reference, which stays taken even when InitializeEx fails.
    used->AddRef();
    return used->InitializeEx(flags);
}

JexResultT ComRegistryC::DeviceFinalize() {
    if (TrcCOM()) {
        ComTrcOut(ascii("ComRegistryC::DeviceFinalize()"), ArgListC());
    }
    ComRegistryI* registry = nullptr;
    {
        InstanceHoldC hold;
        registry = s_InstanceP;
    }
    if (registry == nullptr) {
        return toJexResult(c_errFailure);
    }
    const JexResultT result = registry->Finalize();
    // A registry made by Instance() starts at 1 and has 2 after one DeviceInitialize; this Release
    // brings it to 1, the singleton's own reference. After two initialisations it goes from 3 to 2
    // and the registry stays.
    if (registry->Release() == 1) {
        {
            InstanceHoldC hold;
            // Cleared before the last Release, so Instance() does not hand out the pointer while
            // the object is being deleted.
            s_InstanceP = nullptr;
        }
        registry->Release();
    }
    return result;
}

JexResultT ComRegistryC::RegisterModule(const StringC& name, ComModuleC** module) {
    if (module == nullptr) {
        return toJexResult(c_errBadArgument);
    }
    // The constructor does the loading; registerLoaded asks Connected() whether it worked and
    // takes over the object.
    return registerLoaded(new ComModuleC(name), module);
}

JexResultT ComRegistryC::RegisterModule(const CodeFileC& p_File, ComModuleC** module) {
    if (module == nullptr) {
        return toJexResult(c_errBadArgument);
    }
    return registerLoaded(new ComModuleC(p_File), module);
}

JexResultT ComRegistryC::registerLoaded(ComModuleC* loaded, ComModuleC** module) {
    if (!loaded->Connected()) {
        delete loaded;
        *module = nullptr;
        return toJexResult(c_errFailure);
    }
    *module = loaded;
    // This reference is held for the module until UnRegisterModule. A failing Register undoes
    // neither it nor *module, so the caller still has to pass the module to UnRegisterModule.
    ComRegistryI* registry = Instance();
    registry->AddRef();
    return loaded->Register(registry);
}

JexResultT ComRegistryC::UnRegisterModule(ComModuleC* module) {
    if (module == nullptr) {
        return 0;
    }
    JexResultT result = 0;
    if (module->Connected()) {
        // The finalise entry runs while the module's reference still keeps
        // the registry alive.
        ComRegistryI* registry = Instance();
        result = module->UnRegister(registry);
        registry->Release();
    }
    // Comes last because UnRegister calls into the module. A module that did not connect took no
    // reference and is only deleted.
    delete module;
    return result;
}
