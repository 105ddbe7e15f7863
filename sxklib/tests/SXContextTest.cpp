// test-unit: alone (file-local names shared with other tests)
// The task context: the root, environments, the stack, the binding of a
// caller's context object; slot orders, layout and broken invariants.
#include <gtest/gtest.h>

#include "common/testsupport/AssertChild.h"
#include "common/testsupport/LayoutCheck.h"
#include "common/testsupport/SlotTable.h"
#include "envlib/tests/EnvTestSupport.h"
#include "sxklib/tests/FakeContext.h"

// These checks run at compile time; no object of the struct is needed. The offsets advance in
// steps of 8, so they hold for a build with 8-byte pointers and 8-byte longs.
struct sxk_LayoutCheckT {
    static_assert(FIELD_OFFSET(SXContextC, m_IntMgrP) == 8 &&
                      FIELD_OFFSET(SXContextC, m_InstallerStateFlags) == 16 &&
                      FIELD_OFFSET(SXContextC, m_EnvP) == 24 && FIELD_OFFSET(SXContextC, m_BuildP) == 32 &&
                      FIELD_OFFSET(SXContextC, m_PrevContextP) == 40 &&
                      FIELD_OFFSET(SXContextC, m_ClientProxyP) == 48 &&
                      FIELD_OFFSET(SXContextC, m_ActiveCalloutPkgP) == 56,
                  "the seven fields in order");
    // 8 bytes for the vtable pointer plus 7 times 8 for the fields gives 64. A field appended
    // after m_ActiveCalloutPkgP would pass the offset checks but fail this one.
    static_assert(sizeof(SXContextC) == 64, "vtable and seven fields");
};

namespace {

using envtest::opts;
using envtest::s;
using envtest::value;
using sxktest::FakeContextC;

TEST(SXContextSlotsTest, ContextAndInterface) {
    const testsupport::SlotT slots[] = {
        SLOT(SXContextC, GetWriteEnvBuilder), SLOT(SXContextC, SetWriteEnvBuilder),
        SLOT(SXContextC, GetUI),              SLOT(SXContextC, GetEnv),
        SLOT(SXContextC, GetStateFlags),      SLOT(SXContextC, GetClientProxy),
        SLOT(SXContextC, GetActiveCalloutPkg), SLOT(SXContextC, SetUI),
        SLOT(SXContextC, SetEnv),             SLOT(SXContextC, SetStateFlags),
        SLOT(SXContextC, SetClientProxy),     SLOT(SXContextC, SetActiveCalloutPkg),
        SLOT(SXContextC, Push),               SLOT(SXContextC, Pop),
    };
    testsupport::expectSlots(slots, sizeof slots / sizeof slots[0], 2);
    const testsupport::SlotT iface[] = {
        SLOT(JexSXContextI, QueryInterface), SLOT(JexSXContextI, AddRef),
        SLOT(JexSXContextI, Release),        SLOT(JexSXContextI, ObtainInterface),
        SLOT(JexSXContextI, get_Preferences),
    };
    testsupport::expectSlots(iface, sizeof iface / sizeof iface[0], 0);
    // Both ids are compared with literals, so altering a constant in the library fails here.
    const JEXGUID ctx = {0x3D599134, 0x6998, 0x11D3, {0x9B, 0xF5, 0x00, 0x40, 0x05, 0xE1, 0x2D, 0x13}};
    const JEXGUID internal = {0x30652766, 0x14BB, 0x4334, {0x93, 0x73, 0xB6, 0x48, 0xDC, 0x23, 0x6C, 0x92}};
    EXPECT_TRUE(IID_JexSXContextI == ctx);
    EXPECT_TRUE(IID_InternalContext == internal);
}

// The root outlives the individual tests. Those that change its flags or proxy set them back, so
// the starting values checked here do not depend on test order.
TEST(SXContextTest, TheRoot) {
    SXContextC& root = SXContextC::Current();
    EXPECT_EQ(&root, &SXContextC::Current());
    // This is -49 as a 64-bit value: all bits set except 0x10 and 0x20, the same number as
    // s_StateAll.
    EXPECT_EQ(0xFFFFFFFFFFFFFFCFul, root.GetStateFlags());
    EXPECT_EQ(static_cast<unsigned long>(-49L), SXContextC::s_StateAll);
    // Asked through HasUI because GetUI ends the process while there is no UI manager.
    EXPECT_FALSE(root.HasUI());
    EXPECT_EQ(nullptr, root.GetWriteEnvBuilder());
    EXPECT_EQ(nullptr, root.GetClientProxy());
    EXPECT_EQ(nullptr, root.GetActiveCalloutPkg());
    EXPECT_FALSE(SXContextC::IsService());
    EXPECT_TRUE(SXContextC::HasPkgChanged());
    EXPECT_FALSE(SXContextC::IsInstaller());
    // Set through the class rather than on a context, so both values are put back at the end of
    // the test.
    SXContextC::SetInstaller(1);
    SXContextC::SetPkgChanged(0);
    EXPECT_TRUE(SXContextC::IsInstaller());
    EXPECT_FALSE(SXContextC::HasPkgChanged());
    SXContextC::SetInstaller(0);
    SXContextC::SetPkgChanged(1);
}

TEST(SXContextTest, SetEnvCopiesAndASecondOneReplaces) {
    SXContextC& ctx = SXContextC::Current();
    env_EnvironmentC first;
    first.Get(opts("A")).Set(s("1"));
    ctx.SetEnv(first);
    // Changing the source after SetEnv must not show through: the context still reads "1".
    first.Get(opts("A")).Set(s("changed"));
    EXPECT_EQ("1", value(ctx.GetEnv(), "A"));
    // The values are copied, but Prev() is the address of the very environment that was passed in.
    EXPECT_EQ(&first, ctx.GetEnv().Prev());
    env_EnvironmentC second;
    second.Get(opts("B")).Set(s("2"));
    ctx.SetEnv(second);
    // The second environment replaces the first instead of merging with it, so A is gone and
    // Prev() moves on to second.
    EXPECT_FALSE(ctx.GetEnv().Exists(s("A")));
    EXPECT_EQ("2", value(ctx.GetEnv(), "B"));
    EXPECT_EQ(&second, ctx.GetEnv().Prev());
}

TEST(SXContextTest, PushCopiesAndPopDiscards) {
    SXContextC& root = SXContextC::Current();
    // An environment has to be set before Push, which asserts that the context has one.
    env_EnvironmentC base;
    base.Get(opts("A")).Set(s("1"));
    root.SetEnv(base);
    int proxy = 0;
    // The address of an int is enough as a proxy pointer, because IsService follows from whether a
    // proxy is set.
    root.SetClientProxy(reinterpret_cast<svc_ClientProxyI*>(&proxy));
    // Two flags instead of the default s_StateAll, so that a copied value can be told from a newly
    // initialised one.
    root.SetStateFlags(SXContextC::s_StateEnum | SXContextC::s_StateStage);
    EXPECT_TRUE(SXContextC::IsService());

    root.Push();
    SXContextC& pushed = SXContextC::Current();
    EXPECT_NE(&root, &pushed);
    EXPECT_EQ(SXContextC::s_StateEnum | SXContextC::s_StateStage, pushed.GetStateFlags());
    EXPECT_TRUE(SXContextC::IsService());
    // The pushed environment is chained to the root's environment, not to base, which the root's
    // own was copied from.
    EXPECT_EQ(&root.GetEnv(), pushed.GetEnv().Prev());
    // Both writes land in the pushed copy. After Pop the root still has A as "1" and no New.
    pushed.GetEnv().Get(opts("A")).Set(s("2"));
    pushed.GetEnv().Get(opts("New")).Set(s("n"));
    pushed.SetClientProxy(nullptr);
    EXPECT_FALSE(SXContextC::IsService()) << "IsService follows the current context's proxy";

    // Pop acts on the current context whatever it is called on.
    base.Get(opts("A"));
    // Called on root, yet the pushed context is the one discarded, so the reference pushed must
    // not be used after this.
    root.Pop();
    EXPECT_EQ(&root, &SXContextC::Current());
    EXPECT_EQ("1", value(root.GetEnv(), "A"));
    EXPECT_FALSE(root.GetEnv().Exists(s("New")));
    EXPECT_TRUE(SXContextC::IsService());
    // The proxy and the flags go back to their starting values for the tests that follow.
    root.SetClientProxy(nullptr);
    root.SetStateFlags(SXContextC::s_StateAll);
}

TEST(SXContextTest, DllInstanceBindsAndUnbinds) {
    SXContextC& root = SXContextC::Current();
    env_EnvironmentC base;
    root.SetEnv(base);
    std::string log;
    {
        // An object that leads to Current() changes nothing.
        FakeContextC same("same", &log);
        // No reference is taken in this case, which is why the log stays empty.
        EXPECT_EQ(&root, &SXContextC::DllInstance(&same));
        EXPECT_EQ("", log);
        EXPECT_EQ(&root, &SXContextC::DllInstance(nullptr));
    }
    // With a second context on the stack, root and top differ, so an answer from a bound object
    // can be told from the stack's own top.
    root.Push();
    SXContextC& top = SXContextC::Current();
    FakeContextC first("first", &log);
    first.m_answer = &root;
    FakeContextC second("second", &log);
    second.m_answer = &root;
    // Binding takes one reference, logged as "first+". From here Current() returns the object's
    // answer, root, although top is the top of the stack.
    EXPECT_EQ(&root, &SXContextC::DllInstance(&first));
    EXPECT_EQ(&root, &SXContextC::Current()) << "bound: the object's answer";
    EXPECT_EQ("first+", log);
    // Rebinding the bound object changes nothing either.
    EXPECT_EQ(&root, &SXContextC::DllInstance(&first));
    EXPECT_EQ("first+", log);
    // A second object while the first is bound: referenced, then the first released.
    second.m_answer = &top;
    // The answer was switched to top because Current() is root while first is bound; an object
    // answering root would count as no change and would not be bound.
    EXPECT_EQ(&top, &SXContextC::DllInstance(&second));
    EXPECT_EQ("first+second+first-", log);
    // Null ends the binding and releases second, so each reference taken has been given back and
    // both counts are 0.
    EXPECT_EQ(&top, &SXContextC::DllInstance(nullptr));
    EXPECT_EQ("first+second+first-second-", log);
    EXPECT_EQ(0u, first.m_refs);
    EXPECT_EQ(0u, second.m_refs);
    EXPECT_EQ(&top, &SXContextC::Current()) << "unbound: the own stack";
    // Leaves just the root on the stack. freshRoot relies on that, as it pops a single context.
    top.Pop();
}

// Pops this process's contexts: the next Current() makes a new root.
void freshRoot() { SXContextC::Current().Pop(); }

TEST(SXContextTest, BrokenInvariants) {
    // Each row pairs the text of the invariant with code that must break it. A return of 0 would
    // mean that the process got past the check.
    const testsupport::BrokenInvariantT cases[] = {
        {"m_EnvP != NULL",
         [] {
             // Earlier tests may have given the root an environment, so it is discarded first; the
             // new root has none.
             freshRoot();
             SXContextC::Current().GetEnv();
             return 0;
         }},
        {"m_IntMgrP != NULL",
         [] {
             freshRoot();
             SXContextC::Current().GetUI();
             return 0;
         }},
        {"m_EnvP != NULL",
         [] {
             freshRoot();
             // Push copies the current environment, so it fails on the same invariant as GetEnv.
             SXContextC::Current().Push();
             return 0;
         }},
    };
    testsupport::expectEachEndsTheProcess(cases);
}

}  // namespace
