// The task context: the one object through which code finds the run's
// environment, interaction manager, write-back builder, state flags, client
// proxy and callout package. Contexts form a stack per deliverable; a library
// started by another deliverable binds its caller's context object with
// DllInstance, and Current() then answers the caller's context, whose
// virtual operations (Push and Pop among them) run the caller's code on the
// caller's stack. Layout and slot order are a contract between deliverables.
// No locks: used from the thread that runs the task.
#pragma once

#include "common/string/api/BasicTypes.h"

class JexSXContextI;
class JexSXLCalloutPackageI;
class env_EnvBuilderI;
class env_EnvironmentC;
class env_EnvironmentI;
class ngi_InteractionManagerI;
class svc_ClientProxyI;

class SXContextC {
  public:
    // The state flags; the context never interprets them.
    static constexpr unsigned long s_StateNone = 0;
    static constexpr unsigned long s_StateStage = 1;
    static constexpr unsigned long s_StateInstall = 2;
    static constexpr unsigned long s_StateExecute = 4;
    static constexpr unsigned long s_StateCache = 8;
    static constexpr unsigned long s_StateBase = 16;
    static constexpr unsigned long s_StateCustom = 32;
    static constexpr unsigned long s_StateEnum = 64;
    // Every bit but Base and Custom: 0xFFFFFFFFFFFFFFCF.
    static constexpr unsigned long s_StateAll = ~(s_StateBase | s_StateCustom);

    // The current context: the bound caller's, else the top of this
    // deliverable's stack, made (as the root) on first use. Never null.
    static SXContextC& Current();
    // Binds a caller's context object (null unbinds), then answers Current().
    // An object that already leads to Current() changes nothing; otherwise
    // the new object gets a reference before the old one is released.
    static SXContextC& DllInstance(JexSXContextI* p_Context);
    // Whether Current() has a client proxy.
    static BooleanT IsService();
    static BooleanT HasPkgChanged();
    static void SetPkgChanged(BooleanT p_Changed);
    static BooleanT IsInstaller();
    static void SetInstaller(BooleanT p_Installer);

    // Whether an interaction manager is set; test it before GetUI().
    BooleanT HasUI() const { return m_IntMgrP != nullptr; }
    // Forgets the interaction manager if it is p_UI, whose owner is about
    // to delete it: the context must not point to a deleted manager.
    void ForgetUI(const ngi_InteractionManagerI& p_UI) {
        if (m_IntMgrP == &p_UI) m_IntMgrP = nullptr;
    }
    // Whether an environment is set; test it before GetEnv().
    BooleanT HasEnv() const { return m_EnvP != nullptr; }

    // Sets this deliverable's top of stack to the context before this one
    // and deletes its environment copy; nothing else it points to.
    virtual ~SXContextC();
    virtual env_EnvBuilderI* GetWriteEnvBuilder();
    virtual void SetWriteEnvBuilder(env_EnvBuilderI* p_Builder);
    // A context without an interaction manager is a broken invariant.
    virtual ngi_InteractionManagerI& GetUI() const;
    // A context without an environment is a broken invariant.
    virtual env_EnvironmentI& GetEnv() const;
    virtual unsigned long GetStateFlags() const;
    virtual svc_ClientProxyI* GetClientProxy() const;
    virtual JexSXLCalloutPackageI* GetActiveCalloutPkg() const;
    // Not owned.
    virtual void SetUI(ngi_InteractionManagerI& p_UI);
    // Replaces the context's environment by a new copy of p_Env, whose
    // previous environment is p_Env: p_Env must outlive the copy's use.
    virtual void SetEnv(env_EnvironmentC& p_Env);
    virtual void SetStateFlags(unsigned long p_Flags);
    virtual void SetClientProxy(svc_ClientProxyI* p_Proxy);
    virtual void SetActiveCalloutPkg(JexSXLCalloutPackageI* p_Package);
    // Makes a copy of Current() (with a copy of its environment) current,
    // whatever object it is called on.
    virtual void Push();
    // Destroys Current(), whatever object it is called on.
    virtual void Pop();

  private:
    // The root: flags s_StateAll, everything else null; becomes current.
    SXContextC();
    // A copy of p_Other with its own copy of p_Other's environment; becomes
    // current.
    SXContextC(const SXContextC& p_Other);
    SXContextC& operator=(const SXContextC&);

    ngi_InteractionManagerI* m_IntMgrP;
    unsigned long m_InstallerStateFlags;
    env_EnvironmentC* m_EnvP;
    env_EnvBuilderI* m_BuildP;
    SXContextC* m_PrevContextP;
    svc_ClientProxyI* m_ClientProxyP;
    JexSXLCalloutPackageI* m_ActiveCalloutPkgP;

    // One set per deliverable.
    static SXContextC* m_CurrentP;
    static JexSXContextI* m_ContextP;
    static BooleanT m_bPkgChanged;
    static BooleanT m_bInstaller;

    friend struct sxk_StackReleaseT;  // frees the stack when the deliverable ends
    friend struct sxk_LayoutCheckT;   // the layout tests
};
