// The component context object: what ObtainInterface hands out, the
// preference collection over the environment and the global attributes,
// reference counts, the factory and the slot order.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "common/atclib/AttributeContainerI.h"
#include "common/comlib/ComNameRegistryI.h"
#include "common/comlib/ComRegistryC.h"
#include "common/comlib/ComRegistryI.h"
#include "common/comlib/JexStringTC.h"
#include "common/string/api/Sys8C.h"
#include "common/testsupport/AssertChild.h"
#include "common/testsupport/SlotTable.h"
#include "common/trclib/DevTrace.h"
#include "loglib/JexSXLoggerI.h"
#include "loglib/log_LogManagerI.h"
#include "loglib/tests/LogTestSupport.h"
#include "ngilib/ngi_InteractionManagerI.h"
#include "ngilib/tests/ManagerStub.h"
#include "sxklib/SXContextC.h"
#include "sxllib/JexSXUserDialogI.h"
#include "sxllib/SxlContextC.h"
#include "sxllib/SxlContextFactoryC.h"
#include "sxllib/SxlContextPreferencesC.h"
#include "sxllib/SxlDbgInitialize.h"
#include "sxllib/SxlUserDialogC.h"

namespace {

// Converted once here, so that the checks compare values of the type the calls return.
const JexResultT c_failure = toJexResult(0x80000001u);
const JexResultT c_noInterface = toJexResult(0x80000003u);
const JexResultT c_badArgument = toJexResult(0x80000006u);
const JexResultT c_unsupported = toJexResult(0x80000008u);

// The tests use this manager only for its address, to see that the same object comes back; no
// interaction is ever asked of it.
class NoKindsManagerT : public ngitest::ManagerStubT {
public:
    ngi_InteractionI* ObtainObject(unsigned long) override { return nullptr; }
};

// A context with one reference, in a pushed task context over a fresh
// environment (popped at the end).
class ContextTest : public ::testing::Test {
protected:
    // The environment is made at the first SetUp and never deleted, so variables one test sets are
    // still there for the next in the same process. SetEnv comes before Push and TearDown only
    // pops, so nothing in the fixture puts an earlier environment back.
    void SetUp() override {
        static env_EnvironmentC* s_env = new env_EnvironmentC();
        SXContextC::Current().SetEnv(*s_env);
        SXContextC::Current().Push();
        m_context = new SxlContextC();
        // A new context has a count of 0; this reference is the one TearDown gives back.
        m_context->AddRef();
    }
    void TearDown() override {
        // A test that releases the last reference itself must set m_context to null, or the
        // context would be released again here.
        if (m_context != nullptr) m_context->Release();
        SXContextC::Current().Pop();
    }
    // Each call gives a new collection with one reference, which the caller must release.
    JexAttributeCollectionI* preferences() {
        JexAttributeCollectionI* out = nullptr;
        EXPECT_EQ(m_context->get_Preferences(&out), 0);
        return out;
    }
    static env_EnvironmentI& env() { return SXContextC::Current().GetEnv(); }
    // Reads the environment directly and not through a collection, so a test can see what Add
    // really wrote there.
    static std::string variable(const char* p_Name) {
        return testsupport::str(env().Get(env_EnvOptsC(testsupport::s(p_Name), 0)).Get());
    }

    SxlContextC* m_context = nullptr;
};

// get_Item's answer as a string; "<error>" for a failed call.
std::string item(JexAttributeCollectionI& p_Prefs, const char* p_Name) {
    // The interface takes names as pointers to non-const characters, hence the cast for literals.
    // The output starts as the address 1, so a null found in it later was written by the call.
    char* name = const_cast<char*>(p_Name);
    JexStringT value = reinterpret_cast<JexStringT>(1);
    if (p_Prefs.get_Item(name, &value) != 0) return "<error>";
    const std::string out = value != nullptr ? value : "<null>";
    // The returned string belongs to the caller. It is copied first and then freed; a null answer
    // takes the same path.
    JexStringTC::FreeJexStringT(value);
    return out;
}

bool exists(JexAttributeCollectionI& p_Prefs, const char* p_Name) {
    // Starts as true, so a call that succeeds but writes nothing does not pass for a missing name.
    JexBooleanT answer = true;
    EXPECT_EQ(p_Prefs.AttributeExists(const_cast<char*>(p_Name), &answer), 0);
    return answer;
}

JexResultT add(JexAttributeCollectionI& p_Prefs, const char* p_Name, const char* p_Value) {
    return p_Prefs.Add(const_cast<char*>(p_Name), const_cast<char*>(p_Value));
}

// The count covers global attributes and environment variables together, and the environment is
// shared between tests, so callers compare it with an earlier value and not with a fixed number.
JexLongT count(JexAttributeCollectionI& p_Prefs) {
    JexLongT n = 0;
    EXPECT_EQ(p_Prefs.get_Count(&n), 0);
    return n;
}

TEST_F(ContextTest, ObtainInterfaceBorrowsTheHostsObjects) {
    SXContextC& task = SXContextC::Current();
    void* out = reinterpret_cast<void*>(1);
    // The internal context is the task context itself, handed out as a bare address; the test has
    // no reference to give back.
    EXPECT_EQ(m_context->ObtainInterface(IID_InternalContext, &out), 0);
    EXPECT_EQ(out, &task);

    // The interaction manager: the current one, looked up at each call.
    out = reinterpret_cast<void*>(1);
    // The identifier is known but there is no manager yet, so the answer is c_failure and not
    // c_noInterface, and the output is cleared.
    EXPECT_EQ(m_context->ObtainInterface(IID_InteractionManager, &out), c_failure);
    EXPECT_EQ(out, nullptr);
    NoKindsManagerT manager;
    task.SetUI(manager);
    EXPECT_EQ(m_context->ObtainInterface(IID_InteractionManager, &out), 0);
    // The output is an untyped pointer, so it must hold the address of the ngi_InteractionManagerI
    // part, the type a caller casts it back to.
    EXPECT_EQ(out, static_cast<ngi_InteractionManagerI*>(&manager));

    // The callout package: whatever the task context holds, null too.
    out = reinterpret_cast<void*>(1);
    EXPECT_EQ(m_context->ObtainInterface(IID_JexSXLCalloutPackage, &out), 0);
    EXPECT_EQ(out, nullptr);
    // Only the address matters. There is no package behind it, so the context has to pass it on
    // without calling it.
    int package = 0;
    task.SetActiveCalloutPkg(reinterpret_cast<JexSXLCalloutPackageI*>(&package));
    EXPECT_EQ(m_context->ObtainInterface(IID_JexSXLCalloutPackage, &out), 0);
    EXPECT_EQ(out, &package);
    // The int ends with this test, so the task context must not keep its address.
    task.SetActiveCalloutPkg(nullptr);

    // Identifiers it does not answer, its own interface's among them.
    for (const JEXGUID* iid : {&IID_JexSXContextI, &IID_IUnknown, &IID_JexAttributeCollectionI}) {
        out = reinterpret_cast<void*>(1);
        EXPECT_EQ(m_context->ObtainInterface(*iid, &out), c_noInterface);
        EXPECT_EQ(out, nullptr);
    }
}

TEST_F(ContextTest, ObtainInterfaceReferencesWhatItCreatesOrQueries) {
    // Each user dialog is new, with one reference.
    void* first = nullptr;
    void* second = nullptr;
    EXPECT_EQ(m_context->ObtainInterface(IID_JexSXUserDialogI, &first), 0);
    EXPECT_EQ(m_context->ObtainInterface(IID_JexSXUserDialogI, &second), 0);
    ASSERT_NE(first, nullptr);
    // Both dialogs are still held here. Had the first been released before the second was made,
    // the second could have got the same address.
    EXPECT_NE(first, second);
    EXPECT_EQ(static_cast<JexSXUserDialogI*>(first)->Release(), 0u);
    EXPECT_EQ(static_cast<JexSXUserDialogI*>(second)->Release(), 0u);

    // The registry answers for itself, with a reference taken.
    ComRegistryI* registry = ComRegistryC::Instance();
    for (const JEXGUID* iid : {&IID_ComRegistry, &IID_ComNameRegistry}) {
        void* expected = nullptr;
        ASSERT_EQ(registry->QueryInterface(*iid, &expected), 0);
        void* out = nullptr;
        EXPECT_EQ(m_context->ObtainInterface(*iid, &out), 0);
        EXPECT_EQ(out, expected);
        // The registry's count is not known here, so the check is relative: two releases in a row,
        // one through each pointer, must answer counts one apart, for example 2 and then 1. That
        // holds only if both pointers lead to the same count.
        const JexLongT held = static_cast<IUnknown*>(out)->Release();
        EXPECT_EQ(static_cast<IUnknown*>(expected)->Release() + 1, held);
    }
}

TEST(Context, ObtainInterfaceGivesTheLogManager) {
    logtest::TestDirT dir;
    logtest::LogEnvT env({{"LogFile", dir.file("c.log")}, {"LogModules", "default"}});
    SxlContextC* context = new SxlContextC();
    context->AddRef();
    log_LogManagerI& manager = log_LogManagerC::Instance();
    // AddRef answers the new count, so one less is the count before it; the Release on the next
    // line restores that count.
    const JexLongT before = manager.AddRef() - 1;
    manager.Release();
    for (const JEXGUID* iid : {&IID_LogManager, &IID_JexSXLoggerI}) {
        void* expected = nullptr;
        ASSERT_EQ(manager.QueryInterface(*iid, &expected), 0);
        void* out = nullptr;
        EXPECT_EQ(context->ObtainInterface(*iid, &out), 0);
        EXPECT_EQ(out, expected);
        // With a count of 1 before, QueryInterface makes it 2 and ObtainInterface 3, so the two
        // releases answer 2 and 1. Without a reference taken by ObtainInterface they would answer
        // 1 and 0.
        EXPECT_EQ(static_cast<IUnknown*>(out)->Release(), before + 1);
        EXPECT_EQ(static_cast<IUnknown*>(expected)->Release(), before);
    }
    EXPECT_EQ(context->Release(), 0u);
}

// Each case pairs the text of the broken condition with a call that breaks it. The return after
// the call is reached only if the check did not end the process.
TEST(Context, NullOutPointersAreBrokenInvariants) {
    static const testsupport::BrokenInvariantT cases[] = {
        {"p_UnknownPP != 0",
         [] {
             SxlContextC context;
             context.ObtainInterface(IID_InternalContext, nullptr);
             return 0;
         }},
        {"p_Value != 0",
         [] {
             // The temporary context is gone after this statement; the collection keeps the global
             // attributes alive by itself. The name below is an array because the call takes
             // non-const characters.
             SxlContextC::PreferencesC prefs(SxlContextC().m_pGlobal);
             char name[] = "Global.A";
             prefs.get_Item(name, nullptr);
             return 0;
         }},
        {"p_Exists != 0",
         [] {
             SxlContextC::PreferencesC prefs(SxlContextC().m_pGlobal);
             char name[] = "Global.A";
             prefs.AttributeExists(name, nullptr);
             return 0;
         }},
    };
    testsupport::expectEachEndsTheProcess(cases);
    // A process that goes on gets 0x80000006.
    testsupport::AssertRunT run = testsupport::runAsserting("ASSERT_CONTINUE", [] {
        SxlContextC context;
        SxlContextC::PreferencesC prefs(context.m_pGlobal);
        char name[] = "Global.A";
        // The calls are joined by &&, so the first wrong answer skips the others.
        const bool all = context.ObtainInterface(IID_InternalContext, nullptr) == c_badArgument &&
                         prefs.get_Item(name, nullptr) == c_badArgument &&
                         prefs.AttributeExists(name, nullptr) == c_badArgument;
        // The result comes back as the run's exit code: 0 when all three calls answered
        // c_badArgument, 3 when one did not, which keeps a wrong answer apart from a run that
        // ended in another way.
        return all ? 0 : 3;
    });
    EXPECT_TRUE(run.exited);
    EXPECT_EQ(run.code, 0) << run.log;
}

TEST_F(ContextTest, GlobalNamesStayInTheContext) {
    JexAttributeCollectionI* prefs = preferences();
    ASSERT_NE(prefs, nullptr);
    // Taken as a base, because the count includes whatever variables earlier tests left in the
    // shared environment.
    const JexLongT before = count(*prefs);
    EXPECT_EQ(add(*prefs, "Global.Foo", "1"), 0);
    EXPECT_EQ(count(*prefs), before + 1);
    // Names match without regard to case. A missing global reads as an empty string with a result
    // of 0, so only AttributeExists tells it from one that was set to empty. The bare prefix, with
    // no name after it, behaves like a missing one.
    struct CaseT {
        const char* name;
        const char* value;
        bool exists;
    } cases[] = {
        {"Global.Foo", "1", true}, {"global.foo", "1", true}, {"GLOBAL.FOO", "1", true},
        {"Global.Bar", "", false}, {"Global.", "", false},
    };
    for (const CaseT& c : cases) {
        EXPECT_EQ(item(*prefs, c.name), c.value) << c.name;
        EXPECT_EQ(exists(*prefs, c.name), c.exists) << c.name;
    }
    // Both spellings are tried, since a leak could use the name with or without its prefix.
    EXPECT_FALSE(env().Exists(testsupport::s("Foo")));
    EXPECT_FALSE(env().Exists(testsupport::s("Global.Foo")));
    EXPECT_EQ(count(*prefs), before + 1) << "asking for a global creates nothing";
    // The bare prefix can be read but not added, and the refused call leaves the count alone.
    EXPECT_EQ(add(*prefs, "Global.", "x"), c_badArgument);
    EXPECT_EQ(count(*prefs), before + 1);

    // Another spelling sets the same attribute; a new collection sees it.
    EXPECT_EQ(add(*prefs, "GLOBAL.foo", "2"), 0);
    JexAttributeCollectionI* other = preferences();
    // The two collections are separate objects over one set of global attributes, so the value set
    // through the first shows in the second. The count stays at one more than before, because the
    // second Add replaced the value.
    EXPECT_NE(other, prefs);
    EXPECT_EQ(item(*other, "Global.Foo"), "2");
    EXPECT_EQ(count(*other), before + 1);

    // The collections outlive the context and keep its attributes.
    EXPECT_EQ(m_context->Release(), 0u);
    m_context = nullptr;
    // Adding still works with the context gone, and the other collection sees the new attribute:
    // the set is shared and not copied when a collection is made.
    EXPECT_EQ(add(*prefs, "Global.Late", "x"), 0);
    EXPECT_EQ(item(*other, "Global.Late"), "x");
    // Releasing one collection must not take the attributes from the other, which holds them in
    // its own right.
    EXPECT_EQ(prefs->Release(), 0u);
    EXPECT_EQ(item(*other, "global.foo"), "2");
    EXPECT_EQ(other->Release(), 0u);
}

TEST_F(ContextTest, OtherNamesAreEnvironmentVariables) {
    JexAttributeCollectionI* prefs = preferences();
    ASSERT_NE(prefs, nullptr);
    // The percent sequence must come back as it went in; it would not if the value were used as a
    // format string.
    env().Get(env_EnvOptsC(testsupport::s("Known"), 0)).Set(testsupport::s("value 100%s"));
    EXPECT_EQ(item(*prefs, "known"), "value 100%s");
    EXPECT_TRUE(exists(*prefs, "KNOWN"));

    // Reading a missing variable creates it empty.
    const JexLongT before = count(*prefs);
    // The order matters. AttributeExists only looks, while get_Item creates the variable, so the
    // same question is answered false before the read and true after it. The name must be one that
    // nothing has read earlier in this environment.
    EXPECT_FALSE(exists(*prefs, "Nowhere"));
    EXPECT_EQ(item(*prefs, "Nowhere"), "");
    EXPECT_TRUE(exists(*prefs, "Nowhere"));
    EXPECT_EQ(count(*prefs), before + 1);

    // Add replaces the value, also of a variable its lock would keep.
    EXPECT_EQ(add(*prefs, "Known", "new"), 0);
    EXPECT_EQ(variable("Known"), "new");
    // The lock is a second variable, named as the first with Fixed appended and set to True.
    env().Get(env_EnvOptsC(testsupport::s("KnownFixed"), 0)).Set(testsupport::s("True"));
    EXPECT_EQ(add(*prefs, "Known", "newer"), 0);
    EXPECT_EQ(variable("Known"), "newer");
    // A null value is stored as an empty one: the variable then exists and reads as an empty
    // string.
    EXPECT_EQ(add(*prefs, "Empty", nullptr), 0);
    EXPECT_TRUE(env().Exists(testsupport::s("Empty")));
    EXPECT_EQ(variable("Empty"), "");
    prefs->Release();
}

TEST_F(ContextTest, CollectionCallsThatAnswerNothing) {
    JexAttributeCollectionI* prefs = preferences();
    ASSERT_NE(prefs, nullptr);
    IUnknown* enumerator = reinterpret_cast<IUnknown*>(1);
    EXPECT_EQ(prefs->get__NewEnum(&enumerator), c_unsupported);
    EXPECT_EQ(enumerator, nullptr);
    // The pointer is checked before the call is refused, so a null one answers c_badArgument and
    // not c_unsupported. These null pointers are answered with a code in the test process itself,
    // unlike those given to get_Item and AttributeExists, which break an invariant.
    EXPECT_EQ(prefs->get__NewEnum(nullptr), c_badArgument);
    EXPECT_EQ(prefs->get_Count(nullptr), c_badArgument);
    EXPECT_EQ(m_context->get_Preferences(nullptr), c_badArgument);
    // A null name names nothing.
    JexStringT value = reinterpret_cast<JexStringT>(1);
    // The output is cleared even though the name is refused, so a caller never finds its old value
    // there.
    EXPECT_EQ(prefs->get_Item(nullptr, &value), c_badArgument);
    EXPECT_EQ(value, nullptr);
    JexBooleanT answer = true;
    EXPECT_EQ(prefs->AttributeExists(nullptr, &answer), c_badArgument);
    EXPECT_FALSE(answer);
    EXPECT_EQ(prefs->Add(nullptr, nullptr), c_badArgument);
    prefs->Release();
}

TEST_F(ContextTest, AttributeExistsTracesUnderX4) {
    logtest::TestDirT dir;
    const std::string trace = dir.file("trace.txt");
    TrcFile(trace.c_str());
    setenv("SXSXLTRACE", "X4", 1);
    // The flags are read from the variable only by this call, so it has to follow each change of
    // the variable, here and after unsetenv below.
    SxlDbgInitialize();
    JexAttributeCollectionI* prefs = preferences();
    add(*prefs, "Global.Foo", "1");
    exists(*prefs, "global.foo");
    exists(*prefs, "Missing");
    unsetenv("SXSXLTRACE");
    SxlDbgInitialize();
    // Made with the flags off again; its name must not turn up in the trace.
    exists(*prefs, "Global.Silent");
    prefs->Release();
    TrcFile("");
    const std::string text = logtest::readFile(trace);
    // The trace shows the name as the caller spelled it, here in lower case although it was added
    // as Global.Foo.
    EXPECT_NE(text.find("AttributeExists(global.foo) => 1"), std::string::npos) << text;
    EXPECT_NE(text.find("AttributeExists(Missing) => 0"), std::string::npos) << text;
    EXPECT_EQ(text.find("Silent"), std::string::npos) << text;
}

TEST_F(ContextTest, InterfacesAndReferences) {
    void* out = nullptr;
    EXPECT_EQ(m_context->QueryInterface(IID_JexSXContextI, &out), 0);
    EXPECT_EQ(out, static_cast<JexSXContextI*>(m_context));
    EXPECT_EQ(m_context->QueryInterface(IID_IUnknown, &out), 0);
    EXPECT_EQ(m_context->QueryInterface(IID_JexAttributeCollectionI, &out), c_noInterface);
    EXPECT_EQ(out, nullptr);
    // One reference from SetUp and one from each of the two successful queries; the refused query
    // takes none. The two releases below leave the last one for TearDown.
    EXPECT_EQ(m_context->m_RefCount, 3u);
    EXPECT_EQ(m_context->Release(), 2u);
    EXPECT_EQ(m_context->Release(), 1u);

    JexAttributeCollectionI* prefs = preferences();
    // The same pointer, so the collection works on the context's own attributes.
    EXPECT_EQ(static_cast<SxlContextC::PreferencesC*>(prefs)->m_pGlobal, m_context->m_pGlobal);
    EXPECT_EQ(prefs->QueryInterface(IID_JexAttributeCollectionI, &out), 0);
    EXPECT_EQ(out, prefs);
    EXPECT_EQ(prefs->QueryInterface(IID_IUnknown, &out), 0);
    EXPECT_EQ(prefs->QueryInterface(IID_JexSXContextI, &out), c_noInterface);
    // One reference from get_Preferences and two from the successful queries, so the third release
    // is the last.
    EXPECT_EQ(prefs->Release(), 2u);
    EXPECT_EQ(prefs->Release(), 1u);
    EXPECT_EQ(prefs->Release(), 0u);
}

TEST(Context, Factory) {
    ComFactoryC* factory = SxlContextFactoryC::Clone();
    EXPECT_EQ(std::string(Sys8C(factory->GetName())), "Jex.Sx.Launcher.Context");
    EXPECT_EQ(std::string(Sys8C(factory->GetDescription())), "Jex.Sx.Launcher.Context.1");
    EXPECT_STREQ(SxlContextC::s_ClassName.c_str(), "Jex.Sx.Launcher.Context");
    EXPECT_EQ(std::string(Sys8C(SxlContextC::PreferencesC::s_GlobalPrefix)), "Global.");
    IUnknown* made = factory->CreateObject();
    // CreateObject hands out an uncounted object, so the AddRef and Release below are what
    // destroys it. CreateInstance further down queries the interface and returns it with one
    // reference already held.
    EXPECT_EQ(static_cast<SxlContextC*>(made)->m_RefCount, 0u);
    EXPECT_EQ(made->AddRef(), 1u);
    EXPECT_EQ(made->Release(), 0u);
    void* created = nullptr;
    EXPECT_EQ(factory->CreateInstance(nullptr, IID_JexSXContextI, &created), 0);
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(static_cast<JexSXContextI*>(created)->Release(), 0u);
    // Clone gave the factory one reference, which is returned here.
    factory->Release();
}

// Callers built against these interfaces reach a method by its position in the virtual table, so
// moving or inserting a virtual method breaks them even though everything here still compiles.
TEST(Context, SlotOrder) {
    testsupport::expectSlots({
        SLOT(JexSXContextI, QueryInterface),
        SLOT(JexSXContextI, AddRef),
        SLOT(JexSXContextI, Release),
        SLOT(JexSXContextI, ObtainInterface),
        SLOT(JexSXContextI, get_Preferences),
    });
    // Slots count from 0: get_Preferences is fifth in the list above, hence 4.
    EXPECT_EQ(testsupport::vtableSlot(&SxlContextC::get_Preferences), 4);
    testsupport::expectSlots({
        SLOT(JexAttributeCollectionI, QueryInterface),
        SLOT(JexAttributeCollectionI, AddRef),
        SLOT(JexAttributeCollectionI, Release),
        SLOT(JexAttributeCollectionI, get_Item),
        SLOT(JexAttributeCollectionI, get__NewEnum),
        SLOT(JexAttributeCollectionI, get_Count),
        SLOT(JexAttributeCollectionI, Add),
        SLOT(JexAttributeCollectionI, AttributeExists),
    });
    EXPECT_EQ(testsupport::vtableSlot(&SxlContextC::PreferencesC::AttributeExists), 7);
    // The first field and the last byte are compared, which catches an identifier mistyped at
    // either end or swapped with another.
    EXPECT_EQ(IID_InteractionManager.Data1, 0x44692ED1u);
    EXPECT_EQ(IID_InteractionManager.Data4[7], 0x13);
    EXPECT_EQ(IID_JexSXLCalloutPackage.Data1, 0x43115CBEu);
    EXPECT_EQ(IID_JexSXLCalloutPackage.Data4[7], 0xE1);
}

}  // namespace
