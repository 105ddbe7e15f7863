// A plug-in module for the registry tests, built in three variants:
// PLUGIN_INIT exports the initialise entry, which binds "Tracker" to the
// module's class; with PLUGIN_FINI it also publishes the class's factory and
// exports the finalise entry, which takes the factory back. (A module that
// cannot take its factory back must not publish one: unloading it would
// leave the registry holding code that is gone.)
#include "common/comlib/ComNameRegistryI.h"
#include "common/comlib/ComObjectSupport.h"
#include "common/comlib/ComServerC.h"
#include "common/error/api/ResultCodes.h"

namespace {

constexpr JEXGUID CLSID_PluginThing = {0x9106A001, 0x1, 0x2, {1, 2, 3, 4, 5, 6, 7, 8}};

class PluginThingC : public IUnknown {
public:
    PluginThingC() : m_RefCount(0) {}
    virtual ~PluginThingC() {}
    JexResultT QueryInterface(const JEXGUID& iid, void** out) override {
        const ComInterfaceT table[] = {{&IID_IUnknown, this}};
        return ComQueryInterface("PluginThingC", iid, out, table, 1);
    }
    JexLongT AddRef() override { return ComAddRef(m_RefCount, "PluginThingC", COM_REF_OBJECT); }
    JexLongT Release() override {
        bool last = false;
        const JexLongT n = ComReleaseRef(m_RefCount, "PluginThingC", COM_REF_OBJECT, &last);
        if (last) {
            delete this;
        }
        return n;
    }
    AtomicM<unsigned long> m_RefCount;
};

class PluginFactoryC : public ComFactoryC {
public:
    PluginFactoryC() : ComFactoryC(StringC("PluginThing", "utf8"), StringC("Plugin.Thing.1", "utf8")) {}
    IUnknown* CreateObject() override { return new PluginThingC(); }
    static ComFactoryC* Clone() { return new PluginFactoryC(); }
};

ComObjectEntryC s_entry(CLSID_PluginThing, PluginFactoryC::Clone);
ComObjectEntryC* s_table[] = {&s_entry, nullptr};
ComServerC s_server(s_table);

}  // namespace

#if defined(PLUGIN_INIT)
extern "C" __attribute__((visibility("default"))) JexResultT JexComModuleInitialize(
    ComRegistryI* registry) {
#if defined(PLUGIN_FINI)
    if (s_server.Register(registry) != 0) {
        return toJexResult(0x80000001u);
    }
#endif
    void* names = nullptr;
    if (registry->QueryInterface(IID_ComNameRegistry, &names) != 0) {
        return toJexResult(0x80000001u);
    }
    char tracker[] = "Tracker";
    const JexResultT bound =
        static_cast<ComNameRegistryI*>(names)->RegisterClassName(tracker, CLSID_PluginThing);
    static_cast<ComNameRegistryI*>(names)->Release();
    return bound;
}
#endif

#if defined(PLUGIN_FINI)
extern "C" __attribute__((visibility("default"))) JexResultT JexComModuleFinalize(
    ComRegistryI* registry) {
    return s_server.Unregister(registry);
}
#endif
