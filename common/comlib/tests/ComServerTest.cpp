// Class factories and component servers over a real registry.
#include <gtest/gtest.h>

#include "common/comlib/ComServerC.h"
#include "common/comlib/ComServerCounterC.h"
#include "common/comlib/UnixComRegistryC.h"
#include "common/comlib/tests/ComTraceCapture.h"
#include "common/comlib/tests/TestFactory.h"
#include "common/testsupport/LayoutCheck.h"
#include "common/testsupport/SlotTable.h"

using namespace comtest;

namespace {

// Tests class factories and ComServerC, which works on a null-terminated table of class entries.
// An entry joins a class id to a creating function and later holds the factory and its
// registration handle. Register makes missing factories and registers them, Unregister undoes
// both, and GetCOMObject makes a factory on demand without needing a registry. The shared counters
// tell whether a factory was made anew, reused or destroyed.
static_assert(FIELD_OFFSET(ComFactoryC, m_RefCount) == sizeof(void*), "field order");
static_assert(FIELD_OFFSET(ComFactoryC, m_Name) == 2 * sizeof(void*), "field order");
static_assert(FIELD_OFFSET(ComFactoryC, m_Description) == 3 * sizeof(void*), "field order");
// These offsets are plain numbers, so they hold only with 8-byte pointers: 16 bytes for the class
// id, then 8 each for m_Instance and m_RegId.
static_assert(offsetof(ComObjectEntryC, m_CLSID) == 0, "field order");
static_assert(offsetof(ComObjectEntryC, m_Instance) == 16, "field order");
static_assert(offsetof(ComObjectEntryC, m_RegId) == 24, "field order");
static_assert(offsetof(ComObjectEntryC, m_FactoryCreate) == 32, "field order");

class ComServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        counts() = FactoryCountsT();
        m_Registry = new UnixComRegistryC();
        m_Registry->AddRef();
        m_Before = ComServerCounterC::GetCount();  // the registry's reference included
    }
    void TearDown() override {
        m_Registry->Release();
        // The registry's own reference was part of m_Before, so the count must now be exactly one
        // lower.
        EXPECT_EQ(ComServerCounterC::GetCount(), m_Before - 1);
    }
    long m_Before = 0;
    UnixComRegistryC* m_Registry = nullptr;
};

TEST_F(ComServerTest, FactorySlotsAndFirstReference) {
    const testsupport::SlotT slots[] = {
        SLOT(IClassFactory, QueryInterface), SLOT(IClassFactory, AddRef),
        SLOT(IClassFactory, Release), SLOT(IClassFactory, CreateInstance),
        SLOT(IClassFactory, LockServer)};
    testsupport::expectSlots(slots);
    // Slots 5 and 6 are the destructors.
    EXPECT_EQ(testsupport::vtableSlot(&ComFactoryC::CreateObject), 7);
    // GetName is not virtual, which vtableSlot reports as -1.
    EXPECT_EQ(testsupport::vtableSlot(&ComFactoryC::GetName), -1);

    ComFactoryC* f = TestFactoryC::Clone();
    EXPECT_EQ(f->m_RefCount, 1u);
    // Clone returns a factory that already has one reference, but that reference does not enter
    // the live count. An idle factory therefore does not keep a server locked.
    EXPECT_EQ(ComServerCounterC::GetCount(), m_Before);
    EXPECT_EQ(f->Release(), 0u);
    EXPECT_EQ(counts().deleted, 1);
}

TEST_F(ComServerTest, CreateInstance) {
    ComFactoryC* f = TestFactoryC::Clone();
    void* out = f;
    EXPECT_EQ(f->CreateInstance(nullptr, IID_ITestMissing, &out), toJexResult(0x80000003u));
    EXPECT_EQ(out, nullptr);
    // The object is made before its interface is queried, so asking for a missing interface still
    // creates one object, which must be destroyed again.
    EXPECT_EQ(counts().objects, 1);
    EXPECT_EQ(counts().objectsDeleted, 1);
    ASSERT_EQ(f->CreateInstance(nullptr, IID_IUnknown, &out), 0);
    // The IUnknown address is that of the ITestA part, so the way back to the whole object leads
    // through ITestA. A direct cast from void would skip any pointer adjustment.
    TestObjectC* obj = static_cast<TestObjectC*>(static_cast<ITestA*>(out));
    EXPECT_EQ(obj->m_RefCount, 1u);
    static_cast<IUnknown*>(out)->Release();
    EXPECT_EQ(counts().objectsDeleted, 2);
    counts().refuse = true;
    // With refuse set, even IID_IUnknown fails, though it worked just before. The code is the one
    // for a missing interface, and out is cleared again.
    EXPECT_EQ(f->CreateInstance(nullptr, IID_IUnknown, &out), toJexResult(0x80000003u));
    EXPECT_EQ(out, nullptr);
    f->Release();
}

TEST_F(ComServerTest, LockServerAndIsLocked) {
    ComObjectEntryC* table[] = {nullptr};
    ComServerC server(table);
    ComFactoryC* f = TestFactoryC::Clone();
    comtest::ComTraceCaptureC capture;
    EXPECT_EQ(f->LockServer(true), 0);
    EXPECT_TRUE(server.IsLocked());
    // A lock raises the live count just as a reference to an object does.
    EXPECT_EQ(ComServerCounterC::GetCount(), m_Before + 1);
    EXPECT_EQ(f->LockServer(false), 0);
    EXPECT_EQ(ComServerCounterC::GetCount(), m_Before);
    ASSERT_EQ(capture.m_Lines.size(), 2u);
    // The number traced is the count that remains, and it includes the registry's reference.
    EXPECT_EQ(capture.m_Lines[1].text, "ComFactoryC::LockServer(Unlock) => " + std::to_string(m_Before));
    f->Release();
}

TEST_F(ComServerTest, RegisterUnregisterAndRefusedClass) {
    ComObjectEntryC entry(CLSID_TestObject, TestFactoryC::Clone);
    ComObjectEntryC* table[] = {&entry, nullptr};
    ComObjectEntryC* empty[] = {nullptr};
    // A table that holds only the terminator is valid and registers nothing.
    EXPECT_EQ(ComServerC(empty).Register(m_Registry), 0);

    // A class registered by someone else is refused: the table keeps its
    // factory, and a second Register reuses it.
    ComFactoryC* other = TestFactoryC::Clone();
    unsigned long otherHandle = 0;
    ASSERT_EQ(m_Registry->RegisterClassObject(CLSID_TestObject, other, &otherHandle), 0);
    ComServerC server(table);
    EXPECT_EQ(server.Register(m_Registry), 0);
    // Register reports success although the class was refused. Only the zero m_RegId shows that
    // this entry is not registered.
    EXPECT_EQ(entry.m_RegId, 0u);
    ASSERT_NE(entry.m_Instance, nullptr);
    EXPECT_EQ(server.Register(m_Registry), 0);
    // One factory is other and one belongs to the entry, so the second Register made none.
    EXPECT_EQ(counts().made, 2);

    ASSERT_EQ(m_Registry->UnRegisterClassObject(otherHandle), 0);
    other->Release();
    // With the competing registration gone, the factory kept from the first attempt is registered
    // at last.
    EXPECT_EQ(server.Register(m_Registry), 0);
    EXPECT_NE(entry.m_RegId, 0u);
    EXPECT_EQ(counts().made, 2);
    const unsigned long handle = entry.m_RegId;
    EXPECT_EQ(server.Register(m_Registry), 0);
    // An entry that is already registered is left alone: same handle, no new factory.
    EXPECT_EQ(entry.m_RegId, handle);
    EXPECT_EQ(counts().made, 2);

    IClassFactory* got = nullptr;
    ASSERT_EQ(m_Registry->GetClassObject(CLSID_TestObject, &got), 0);
    EXPECT_EQ(got, entry.m_Instance);
    got->Release();

    EXPECT_EQ(server.Unregister(m_Registry), 0);
    EXPECT_EQ(entry.m_RegId, 0u);
    EXPECT_EQ(entry.m_Instance, nullptr);
    // The first deletion was other's; the second shows that the table held the last reference to
    // its factory.
    EXPECT_EQ(counts().deleted, 2);
    EXPECT_EQ(m_Registry->GetClassObject(CLSID_TestObject, &got), toJexResult(0x80000005u));
}

TEST_F(ComServerTest, GetCOMObject) {
    ComObjectEntryC entry(CLSID_TestObject, TestFactoryC::Clone);
    ComObjectEntryC* table[] = {&entry, nullptr};
    ComServerC server(table);
    IUnknown* out = nullptr;
    EXPECT_EQ(server.GetCOMObject(IID_ITestA, IID_IClassFactory, &out), toJexResult(0x80000005u));
    // An unknown class id is rejected before a factory is made.
    EXPECT_EQ(counts().made, 0);
    ASSERT_EQ(server.GetCOMObject(CLSID_TestObject, IID_IClassFactory, &out), 0);
    EXPECT_EQ(out, static_cast<IClassFactory*>(entry.m_Instance));
    // The entry keeps one reference and the caller gets the other.
    EXPECT_EQ(entry.m_Instance->m_RefCount, 2u);
    out->Release();
    // Register was never called here, yet Unregister must still release the factory that
    // GetCOMObject left in the table.
    EXPECT_EQ(server.Unregister(m_Registry), 0);
    EXPECT_EQ(counts().deleted, 1);
}

}  // namespace
