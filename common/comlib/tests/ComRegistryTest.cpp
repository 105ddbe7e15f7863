// The component registry: class objects, the singleton's life, the two
// interface tables and the trace it writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/comlib/ComServerCounterC.h"
#include "common/comlib/UnixComRegistryC.h"
#include "common/comlib/tests/ComTraceCapture.h"
#include "common/comlib/tests/TestFactory.h"
#include "common/testsupport/LayoutCheck.h"
#include "common/testsupport/SlotTable.h"

using namespace comtest;

namespace {

// Pins the field and virtual table order of the component registry, then drives a real
// UnixComRegistryC through both of its interfaces. The fixture gives a test a fresh registry with
// one reference and afterwards requires that this reference was the last and that the live count
// is back at its old value, so a test must return what it took. Factories come from
// TestFactoryC::Clone, are registered under a class id, found by id or by name, and unregistered
// by handle. The final test uses the process-wide instance instead, which must not exist before it
// starts and is gone when it ends.
typedef JexResultT (ComRegistryC::*ByNameT)(const JexStringT&, const JexGuidT&, IUnknown**);
// ComRegistryC has GetInstance twice, by name and by class id. A member pointer to it is ambiguous
// without a type like these two.
typedef JexResultT (ComRegistryI::*ByIdT)(const JexGuidT&, const JexGuidT&, IUnknown**);

// Each of the two interface bases brings one table pointer, so with 8-byte pointers m_RefCount
// sits at 16 and m_RootNameSpace at 24.
static_assert(FIELD_OFFSET(ComRegistryC, m_RefCount) == 2 * sizeof(void*), "two tables first");
static_assert(FIELD_OFFSET(ComRegistryC, m_RootNameSpace) == 3 * sizeof(void*), "field order");
static_assert(FIELD_OFFSET(UnixComClassEntryC, m_CLSID) == sizeof(void*), "field order");
// The 16 is the size of the class id before it. With 8-byte pointers m_CLSID starts at 8,
// m_Factory at 24, hash_next at 32 and hash_val at 40.
static_assert(FIELD_OFFSET(UnixComClassEntryC, m_Factory) == sizeof(void*) + 16, "field order");
static_assert(FIELD_OFFSET(UnixComClassEntryC, hash_next) == 2 * sizeof(void*) + 16, "order");
static_assert(FIELD_OFFSET(UnixComClassEntryC, hash_val) == 3 * sizeof(void*) + 16, "order");
static_assert(FIELD_OFFSET(ComModuleC, m_Module) == 0, "field order");
static_assert(FIELD_OFFSET(ComModuleC, m_InitializeFP) == sizeof(DynLoadC), "field order");
static_assert(FIELD_OFFSET(ComModuleC, m_FinalizeFP) == sizeof(DynLoadC) + sizeof(void*),
              "field order");

TEST(ComRegistrySlotsTest, InterfaceTables) {
    // The position in the array is the expected slot, so the order of these entries is the thing
    // being tested and must not be tidied.
    const testsupport::SlotT registry[] = {
        SLOT(ComRegistryI, QueryInterface),      SLOT(ComRegistryI, AddRef),
        SLOT(ComRegistryI, Release),             SLOT(ComRegistryI, Initialize),
        SLOT(ComRegistryI, Finalize),            SLOT_AS(ComRegistryI, GetInstance, ByIdT),
        SLOT(ComRegistryI, RegisterClassObject), SLOT(ComRegistryI, UnRegisterClassObject),
        SLOT(ComRegistryI, GetClassObject),      SLOT(ComRegistryI, InitializeEx)};
    testsupport::expectSlots(registry);
    const testsupport::SlotT names[] = {
        SLOT(ComNameRegistryI, QueryInterface),    SLOT(ComNameRegistryI, AddRef),
        SLOT(ComNameRegistryI, Release),           SLOT(ComNameRegistryI, GetInstance),
        SLOT(ComNameRegistryI, RegisterClassName), SLOT(ComNameRegistryI, UnRegisterClassName),
        SLOT(ComNameRegistryI, FindCLSID)};
    testsupport::expectSlots(names);
    // The first table goes on with the name operations; the destructors
    // follow at 14 and 15.
    const testsupport::SlotT first[] = {
        SLOT_AS(ComRegistryC, GetInstance, ByNameT), SLOT(ComRegistryC, RegisterClassName),
        SLOT(ComRegistryC, UnRegisterClassName), SLOT(ComRegistryC, FindCLSID)};
    // The ten ComRegistryI methods take slots 0 to 9, so these four entries are expected from slot
    // 10 to 13.
    testsupport::expectSlots(first, 4, 10);
    EXPECT_EQ(testsupport::vtableSlot(&ComRegistryC::InitializeEx), 9);
}

class ComRegistryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The counters are shared between tests, so they must be reset before a factory is made.
        counts() = FactoryCountsT();
        // Read before the registry gets its reference, so that TearDown can expect exactly this
        // value after the final Release.
        m_Before = ComServerCounterC::GetCount();
        m_Registry = new UnixComRegistryC();
        m_Registry->AddRef();
    }
    void TearDown() override {
        // A reference that a test forgot to give back shows up here as a result above 0.
        EXPECT_EQ(m_Registry->Release(), 0u);
        EXPECT_EQ(ComServerCounterC::GetCount(), m_Before);
    }
    long m_Before = 0;
    UnixComRegistryC* m_Registry = nullptr;
};

// Takes one class id through registration, a refused duplicate, lookup, removal and a second
// registration with another factory. The test owns both factories throughout and has to release
// them itself.
TEST_F(ComRegistryTest, ClassObjectEdgeCases) {
    ComFactoryC* f1 = TestFactoryC::Clone();
    ComFactoryC* f2 = TestFactoryC::Clone();
    unsigned long h1 = 0;
    unsigned long h2 = 77;
    IClassFactory* got = nullptr;
    IUnknown* made = nullptr;
    JexGuidT clsid = CLSID_TestObject;

    EXPECT_EQ(m_Registry->RegisterClassObject(clsid, f1, &h1), 0);
    EXPECT_NE(h1, 0u);
    EXPECT_EQ(m_Registry->RegisterClassObject(clsid, f2, &h2), toJexResult(0x80000001u));
    // The 77 set above is a marker: a refused registration must leave the caller's handle
    // untouched.
    EXPECT_EQ(h2, 77u);
    ASSERT_EQ(m_Registry->GetClassObject(clsid, &got), 0);
    EXPECT_EQ(got, f1);
    // One reference comes from Clone and one from the lookup; registering added none.
    EXPECT_EQ(f1->m_RefCount, 2u);
    got->Release();
    EXPECT_EQ(m_Registry->GetClassObject(clsid, nullptr), toJexResult(0x80000009u));
    EXPECT_EQ(m_Registry->GetInstance(clsid, IID_ITestB, &made), 0);
    made->Release();
    EXPECT_EQ(m_Registry->GetInstance(clsid, IID_ITestA, &made), 0);
    made->Release();
    EXPECT_EQ(counts().objects, 2);
    EXPECT_EQ(m_Registry->GetInstance(clsid, IID_ITestMissing, &made), toJexResult(0x80000003u));

    // Zero is refused as a handle, which is why a successful registration must never return it.
    EXPECT_EQ(m_Registry->UnRegisterClassObject(0), toJexResult(0x80000001u));
    EXPECT_EQ(m_Registry->UnRegisterClassObject(h1 + 1000), toJexResult(0x80000001u));
    EXPECT_EQ(m_Registry->UnRegisterClassObject(h1), 0);
    EXPECT_EQ(m_Registry->UnRegisterClassObject(h1), toJexResult(0x80000001u));
    EXPECT_EQ(m_Registry->GetClassObject(clsid, &got), toJexResult(0x80000005u));
    EXPECT_EQ(m_Registry->GetInstance(clsid, IID_IUnknown, &made), toJexResult(0x80000005u));

    // A stale handle does not remove a later registration of the class.
    ASSERT_EQ(m_Registry->RegisterClassObject(clsid, f2, &h2), 0);
    // The same class id gets a different handle the second time. If h1 came back, its old holder
    // could remove the registration of f2.
    EXPECT_NE(h2, h1);
    EXPECT_EQ(m_Registry->UnRegisterClassObject(h1), toJexResult(0x80000001u));
    EXPECT_EQ(m_Registry->GetClassObject(clsid, &got), 0);
    got->Release();
    EXPECT_EQ(counts().deleted, 0);  // the registry never releases factories
    f1->Release();
    // This takes f2 from 1 to 0 and destroys it while its entry remains, so the class must not be
    // looked up between here and the end of TearDown.
    f2->Release();  // still registered: the registry frees the entry only
}

TEST_F(ComRegistryTest, NamesAndTheTwoTables) {
    void* names = nullptr;
    ASSERT_EQ(m_Registry->QueryInterface(IID_ComNameRegistry, &names), 0);
    // The cast from void is valid only because the query has already moved the address to the
    // ComNameRegistryI part of the object.
    ComNameRegistryI* nameRegistry = static_cast<ComNameRegistryI*>(names);
    void* back = nullptr;
    ASSERT_EQ(nameRegistry->QueryInterface(IID_ComRegistry, &back), 0);
    EXPECT_EQ(back, static_cast<ComRegistryI*>(m_Registry));
    EXPECT_EQ(names, static_cast<ComNameRegistryI*>(m_Registry));
    // Returns the reference of the second query. The one behind nameRegistry is kept until the end
    // of the test.
    static_cast<ComRegistryI*>(back)->Release();

    char tracker[] = "Tracker";
    IUnknown* made = nullptr;
    // A name can be registered before its class has a factory. Creating an instance by that name
    // fails until RegisterClassObject supplies one.
    EXPECT_EQ(nameRegistry->RegisterClassName(tracker, CLSID_TestObject), 0);
    EXPECT_EQ(nameRegistry->GetInstance(tracker, IID_IUnknown, &made), toJexResult(0x80000005u));
    ComFactoryC* f = TestFactoryC::Clone();
    unsigned long h = 0;
    ASSERT_EQ(m_Registry->RegisterClassObject(CLSID_TestObject, f, &h), 0);
    ASSERT_EQ(nameRegistry->GetInstance(tracker, IID_ITestA, &made), 0);
    made->Release();
    char unknown[] = "Nobody";
    // An unknown name, a malformed name and a name without a factory all give the same code, so a
    // caller cannot tell them apart by the result.
    EXPECT_EQ(nameRegistry->GetInstance(unknown, IID_ITestA, &made), toJexResult(0x80000005u));
    char malformed[] = ".bad";
    EXPECT_EQ(nameRegistry->GetInstance(malformed, IID_ITestA, &made), toJexResult(0x80000005u));
    EXPECT_EQ(m_Registry->UnRegisterClassObject(h), 0);
    f->Release();
    // This has to happen before TearDown, which expects its own Release to reach 0.
    nameRegistry->Release();
}

TEST_F(ComRegistryTest, TraceIsRestoredOnEveryPath) {
    comtest::ComTraceCaptureC capture;
    const int base = capture.currentIndent();
    ComFactoryC* f = TestFactoryC::Clone();
    unsigned long h = 0;
    IClassFactory* got = nullptr;
    // Drops anything traced while the factory was made, so that front() is the entry line of the
    // registration.
    capture.m_Lines.clear();
    ASSERT_EQ(m_Registry->RegisterClassObject(CLSID_TestObject, f, &h), 0);
    EXPECT_EQ(capture.m_Lines.front().text,
              "UnixComRegistryC::RegisterClassObject(CLSID={7E57C001-0001-0002-0102-030405060709})");
    EXPECT_EQ(capture.m_Lines.back().text,
              "UnixComRegistryC::RegisterClassObject() => " + std::to_string(h));
    // The result line is still indented here, unlike that of QueryInterface, so the indentation is
    // taken back only after the result is traced.
    EXPECT_EQ(capture.m_Lines.back().indent, base + 1);
    // Three refused calls follow: a duplicate, an id that was never registered as a class, and
    // handle 0. A path that returned early without restoring the indentation would leave it above
    // base.
    EXPECT_LT(m_Registry->RegisterClassObject(CLSID_TestObject, f, &h), 0);
    EXPECT_LT(m_Registry->GetClassObject(IID_ITestA, &got), 0);
    EXPECT_LT(m_Registry->UnRegisterClassObject(0), 0);
    EXPECT_EQ(capture.currentIndent(), base);
    EXPECT_EQ(m_Registry->UnRegisterClassObject(h), 0);
    f->Release();
    EXPECT_EQ(capture.currentIndent(), base);
}

TEST(ComRegistryLifeTest, DeviceInitializeAndFinalize) {
    comtest::ComTraceCaptureC capture;
    // Fails if an earlier test in the same process left the singleton alive.
    ASSERT_EQ(ComRegistryC::s_InstanceP, nullptr);
    EXPECT_EQ(ComRegistryC::DeviceInitialize(nullptr, ~JexLongT{0}), 0);
    ComRegistryI* registry = ComRegistryC::Instance();
    // The count is 2 after DeviceInitialize and Instance(), and the test returns only the
    // reference from its own query. DeviceFinalize still has to destroy the registry, which the
    // destructor line in the trace proves.
    EXPECT_EQ(static_cast<ComRegistryC*>(registry)->m_RefCount, 2u);
    void* names = nullptr;
    ASSERT_EQ(registry->QueryInterface(IID_ComNameRegistry, &names), 0);
    char tracker[] = "Tracker";
    EXPECT_EQ(static_cast<ComNameRegistryI*>(names)->RegisterClassName(tracker, CLSID_TestObject),
              0);
    static_cast<ComNameRegistryI*>(names)->Release();
    capture.m_Lines.clear();
    // From here on the registry pointer is dangling and must not be used.
    EXPECT_EQ(ComRegistryC::DeviceFinalize(), 0);
    EXPECT_EQ(ComRegistryC::s_InstanceP, nullptr);
    const std::vector<std::string> texts = capture.texts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "ComRegistryC::~ComRegistryC()"), texts.end());

    // Instance() creates a registry by itself when there is none. The name registered in the old
    // one must not be found in it.
    ComRegistryI* fresh = ComRegistryC::Instance();
    void* freshNames = nullptr;
    ASSERT_EQ(fresh->QueryInterface(IID_ComNameRegistry, &freshNames), 0);
    // Starts with a valid id to show that a failed lookup overwrites it with GUID_NULL.
    JexGuidT found = CLSID_TestObject;
    EXPECT_EQ(static_cast<ComNameRegistryI*>(freshNames)->FindCLSID(tracker, &found),
              toJexResult(0x80000005u));
    EXPECT_TRUE(found == GUID_NULL);
    static_cast<ComNameRegistryI*>(freshNames)->Release();
    // Initializing while an instance already exists succeeds, and a single DeviceFinalize is still
    // enough to remove it.
    EXPECT_EQ(ComRegistryC::DeviceInitialize(nullptr, 0), 0);
    EXPECT_EQ(ComRegistryC::DeviceFinalize(), 0);
    EXPECT_EQ(ComRegistryC::s_InstanceP, nullptr);
}

}  // namespace
