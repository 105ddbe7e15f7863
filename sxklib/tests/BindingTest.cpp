// A second library with its own copies of the context and environment code
// (as libkestrel has) binds this program's context object, reads, pushes,
// writes, pops and unbinds.
#include <gtest/gtest.h>

#include "common/file/DynLoadC.h"
#include "envlib/tests/EnvTestSupport.h"
#include "sxklib/tests/FakeContext.h"
#include "sxklib/tests/bindlib/BindLib.h"

namespace {

using envtest::opts;
using envtest::s;
using envtest::value;
using sxktest::FakeContextC;

// The test fills in m_root before the run; whilePushed fills in the other two fields from the
// host's side.
struct HostViewT {
    SXContextC* m_root = nullptr;
    SXContextC* m_currentWhilePushed = nullptr;
    std::string m_pushedValue;
};

BooleanT whilePushed(void* closure) {
    HostViewT* view = static_cast<HostViewT*>(closure);
    view->m_currentWhilePushed = &SXContextC::Current();
    // Taken as a string now, because the pushed environment is gone by the time the test looks at
    // the view.
    view->m_pushedValue = value(SXContextC::Current().GetEnv(), "pushed");
    // True only when Current() has moved off the root and the value written by the library can be
    // read here.
    return view->m_currentWhilePushed != view->m_root && view->m_pushedValue == "yes";
}

TEST(BindingTest, ALibraryAdoptsTheHostContext) {
    DynLoadC lib(s(SXK_BINDLIB), 0);
    ASSERT_TRUE(lib.Connected());
    BindRunT run = reinterpret_cast<BindRunT>(lib.AddressOfProcedure("sxkBindRun"));
    ASSERT_NE(nullptr, run);

    env_EnvironmentC base;
    // Set on base rather than on the root, so the library can read it only through the environment
    // given to SetEnv below.
    base.Get(opts("Shared")).Set(s("from the host"));
    SXContextC& root = SXContextC::Current();
    root.SetEnv(base);
    std::string log;
    FakeContextC caller("caller", &log);

    HostViewT view;
    view.m_root = &root;
    BindReportT report;
    run(&caller, &report, &whilePushed, &view);

    EXPECT_EQ(&root, report.m_bound);
    EXPECT_EQ("from the host", report.m_read);
    EXPECT_FALSE(report.m_isService);
    // The two addresses are only compared, since the pushed context no longer exists after the
    // run.
    EXPECT_EQ(report.m_pushed, view.m_currentWhilePushed) << "the host's Current() is the pushed copy";
    EXPECT_TRUE(report.m_sawPushedWrite) << view.m_pushedValue;
    EXPECT_NE(&root, report.m_pushed);

    EXPECT_EQ(&root, &SXContextC::Current()) << "the host's stack is as before";
    EXPECT_FALSE(root.GetEnv().Exists(s("Pushed"))) << "the pop discarded the pushed copy";
    EXPECT_EQ("along", value(root.GetEnv(), "Propagated"));
    // Checked on base as well as through the root: the propagated value must arrive in the
    // environment object the test itself holds.
    EXPECT_EQ("along", value(base, "Propagated"));
    EXPECT_NE(&root, report.m_ownAfter) << "unbound, the library answers its own root";
    EXPECT_FALSE(report.m_ownHasUI);
    EXPECT_EQ(SXContextC::s_StateAll, report.m_ownFlags);
    // The log also fixes the order, with the reference taken before it is given back.
    EXPECT_EQ("caller+caller-", log) << "exactly one AddRef and one Release";
    EXPECT_EQ(0u, caller.m_refs);
}

}  // namespace
