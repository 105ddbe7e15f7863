// A library bound as libkestrel is: its own copies of the task context and
// environment code, run on the objects its caller built.
#include "sxklib/tests/bindlib/BindLib.h"

#include "common/string/api/StringC.h"
#include "envlib/SxlEnvParamI.h"
#include "envlib/env_EnvironmentC.h"
#include "sxklib/SXContextC.h"

namespace {

StringC text(const char* t) { return StringC(t, StringC::CC_ASCII); }

std::string utf8(const StringC& s) {
    const UTF8T* p = s.utf8();
    std::string out(reinterpret_cast<const char*>(p), s.utf8Bytes());
    s.utf8Release(p);
    return out;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void sxkBindRun(
    JexSXContextI* caller, BindReportT* report, BooleanT (*whilePushed)(void*), void* closure) {
    SXContextC& bound = SXContextC::DllInstance(caller);
    report->m_bound = &bound;
    report->m_read = utf8(bound.GetEnv().Get(env_EnvOptsC(text("shared"), 0)).Get());
    report->m_isService = SXContextC::IsService();

    SXContextC::Current().Push();
    report->m_pushed = &SXContextC::Current();
    SXContextC::Current().GetEnv().Get(env_EnvOptsC(text("Pushed"), 0)).Set(text("yes"));
    // The library's own static propagation over the caller's objects.
    env_EnvironmentC::Propagate(env_EnvOptsC(text("Propagated"), 0), text("along"));
    report->m_sawPushedWrite = whilePushed(closure);
    SXContextC::Current().Pop();

    SXContextC& own = SXContextC::DllInstance(nullptr);
    report->m_ownAfter = &own;
    report->m_ownHasUI = own.HasUI();
    report->m_ownFlags = own.GetStateFlags();
}
