#include "sxklib/SXContextC.h"

#include "common/cmnlib/assert.h"
#include "common/error/api/ResultCodes.h"
#include "envlib/env_EnvironmentC.h"
#include "sxklib/JexSXContextI.h"

SXContextC* SXContextC::m_CurrentP = nullptr;
JexSXContextI* SXContextC::m_ContextP = nullptr;
BooleanT SXContextC::m_bPkgChanged = 1;
BooleanT SXContextC::m_bInstaller = 0;

// When the deliverable ends (a library unloaded, the program exiting), the
// contexts of its own stack are freed, the root last. Nothing of a bound
// caller's is touched.
struct sxk_StackReleaseT {
    ~sxk_StackReleaseT() {
        if (SXContextC::m_ContextP != nullptr) return;
        while (SXContextC::m_CurrentP != nullptr) delete SXContextC::m_CurrentP;
    }
};

namespace {

sxk_StackReleaseT s_StackRelease;

// The context a bound object leads to, or null.
SXContextC* contextOf(JexSXContextI* p_Object) {
    void* answer = nullptr;
    if (p_Object == nullptr) return nullptr;
    const JexResultT result = p_Object->ObtainInterface(IID_InternalContext, &answer);
    if (failed(result)) return nullptr;
    return static_cast<SXContextC*>(answer);
}

}  // namespace

SXContextC::SXContextC()
    : m_IntMgrP(nullptr),
      m_InstallerStateFlags(s_StateAll),
      m_EnvP(nullptr),
      m_BuildP(nullptr),
      m_PrevContextP(m_CurrentP),
      m_ClientProxyP(nullptr),
      m_ActiveCalloutPkgP(nullptr) {
    m_CurrentP = this;
}

SXContextC::SXContextC(const SXContextC& p_Other)
    : m_IntMgrP(p_Other.m_IntMgrP),
      m_InstallerStateFlags(p_Other.m_InstallerStateFlags),
      m_EnvP(nullptr),
      m_BuildP(p_Other.m_BuildP),
      m_PrevContextP(m_CurrentP),
      m_ClientProxyP(p_Other.m_ClientProxyP),
      m_ActiveCalloutPkgP(p_Other.m_ActiveCalloutPkgP) {
    p_Other.GetEnv();  // the copied context must have an environment
    if (p_Other.m_EnvP != nullptr) m_EnvP = new env_EnvironmentC(*p_Other.m_EnvP);
    m_CurrentP = this;
}

SXContextC::~SXContextC() {
    m_CurrentP = m_PrevContextP;
    delete m_EnvP;
}

SXContextC& SXContextC::Current() {
    SXContextC* l_ContextP = contextOf(m_ContextP);
    if (l_ContextP == nullptr) {
        if (m_CurrentP == nullptr) new SXContextC();
        l_ContextP = m_CurrentP;
    }
    CMN_ASSERT(l_ContextP != NULL);
    return *l_ContextP;
}

SXContextC& SXContextC::DllInstance(JexSXContextI* p_Context) {
    SXContextC& current = Current();
    if (p_Context != nullptr && contextOf(p_Context) == &current) return Current();
    if (p_Context != nullptr) p_Context->AddRef();
    if (m_ContextP != nullptr) {
        JexSXContextI* old = m_ContextP;
        m_ContextP = nullptr;
        old->Release();
    }
    m_ContextP = p_Context;
    return Current();
}

BooleanT SXContextC::IsService() { return Current().GetClientProxy() != nullptr; }

BooleanT SXContextC::HasPkgChanged() { return m_bPkgChanged; }

void SXContextC::SetPkgChanged(BooleanT p_Changed) { m_bPkgChanged = p_Changed; }

BooleanT SXContextC::IsInstaller() { return m_bInstaller; }

void SXContextC::SetInstaller(BooleanT p_Installer) { m_bInstaller = p_Installer; }

env_EnvBuilderI* SXContextC::GetWriteEnvBuilder() { return m_BuildP; }

void SXContextC::SetWriteEnvBuilder(env_EnvBuilderI* p_Builder) { m_BuildP = p_Builder; }

ngi_InteractionManagerI& SXContextC::GetUI() const {
    CMN_ASSERT(m_IntMgrP != NULL);
    return *m_IntMgrP;
}

env_EnvironmentI& SXContextC::GetEnv() const {
    CMN_ASSERT(m_EnvP != NULL);
    return *m_EnvP;
}

unsigned long SXContextC::GetStateFlags() const { return m_InstallerStateFlags; }

svc_ClientProxyI* SXContextC::GetClientProxy() const { return m_ClientProxyP; }

JexSXLCalloutPackageI* SXContextC::GetActiveCalloutPkg() const { return m_ActiveCalloutPkgP; }

void SXContextC::SetUI(ngi_InteractionManagerI& p_UI) { m_IntMgrP = &p_UI; }

void SXContextC::SetEnv(env_EnvironmentC& p_Env) {
    delete m_EnvP;
    m_EnvP = nullptr;
    m_EnvP = new env_EnvironmentC(p_Env);
}

void SXContextC::SetStateFlags(unsigned long p_Flags) { m_InstallerStateFlags = p_Flags; }

void SXContextC::SetClientProxy(svc_ClientProxyI* p_Proxy) { m_ClientProxyP = p_Proxy; }

void SXContextC::SetActiveCalloutPkg(JexSXLCalloutPackageI* p_Package) {
    m_ActiveCalloutPkgP = p_Package;
}

void SXContextC::Push() { new SXContextC(Current()); }

void SXContextC::Pop() { delete &Current(); }
