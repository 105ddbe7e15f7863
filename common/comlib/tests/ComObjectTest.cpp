// The interface query and reference counting convention of component classes,
// the live-object count and the COM trace they write.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/comlib/ComServerCounterC.h"
#include "common/comlib/tests/ComTraceCapture.h"
#include "common/comlib/tests/TestComponent.h"
#include "common/testsupport/AssertChild.h"
#include "common/testsupport/SlotTable.h"

using comtest::IID_ITestA;
using comtest::IID_ITestB;
using comtest::IID_ITestMissing;
using comtest::ITestA;
using comtest::ITestB;
using comtest::TestObjectC;

namespace {

// Checks how a component with two interfaces counts its references and answers interface queries,
// and what it traces meanwhile. The tests create a TestObjectC that starts without references,
// take some through QueryInterface or AddRef, and watch the deletion counter handed to the
// constructor to see when the last Release destroys the object. The functions that return int are
// bodies for child processes: each breaks one precondition, and its return value matters only if
// the process survives the failed assertion.
TEST(ComObjectTest, IUnknownHasThreeSlotsAndNoDestructor) {
    const testsupport::SlotT slots[] = {SLOT(IUnknown, QueryInterface), SLOT(IUnknown, AddRef),
                                        SLOT(IUnknown, Release)};
    testsupport::expectSlots(slots);
    static_assert(!std::has_virtual_destructor<IUnknown>::value, "no virtual destructor");
    static_assert(sizeof(IUnknown) == sizeof(void*), "one table pointer");
}

TEST(ComObjectTest, BothTablesArePartsOfOneObject) {
    int deleted = 0;
    const long before = ComServerCounterC::GetCount();
    TestObjectC* obj = new TestObjectC(&deleted);
    void* a = nullptr;
    void* b = nullptr;
    ASSERT_EQ(obj->QueryInterface(IID_ITestA, &a), 0);
    // A void pointer carries no type, so this cast is right only because the query for IID_ITestA
    // stored the address of exactly that interface part.
    ASSERT_EQ(static_cast<ITestA*>(a)->QueryInterface(IID_ITestB, &b), 0);
    EXPECT_EQ(static_cast<ITestA*>(a)->WhichA(), 1);
    EXPECT_EQ(static_cast<ITestB*>(b)->WhichB(), 2);
    EXPECT_NE(a, b);
    void* unknownFromB = nullptr;
    ASSERT_EQ(static_cast<ITestB*>(b)->QueryInterface(IID_IUnknown, &unknownFromB), 0);
    // Asking for IID_IUnknown through the second interface gives the same address as the first, so
    // two interface pointers can be tested for belonging to one object by comparing their
    // IUnknown.
    EXPECT_EQ(unknownFromB, a);
    // The constructor leaves the count at 0 and the three successful queries add one each. The
    // live count rises by 3 as well, so it follows references, not objects.
    EXPECT_EQ(obj->m_RefCount, 3u);
    EXPECT_EQ(ComServerCounterC::GetCount(), before + 3);

    EXPECT_EQ(static_cast<IUnknown*>(unknownFromB)->Release(), 2u);
    EXPECT_EQ(static_cast<ITestB*>(b)->Release(), 1u);
    EXPECT_EQ(deleted, 0);
    EXPECT_EQ(static_cast<ITestA*>(a)->Release(), 0u);
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(ComServerCounterC::GetCount(), before);
}

TEST(ComObjectTest, UnknownInterfaceLeavesOutNullAndCountAlone) {
    int deleted = 0;
    TestObjectC* obj = new TestObjectC(&deleted);
    // A failing query adds no reference, so the test takes one itself. Without it the Release at
    // the end would start from 0.
    obj->AddRef();
    // Starting from a non-null value shows that the failed query itself clears the pointer.
    void* out = obj;
    const JexResultT r = obj->QueryInterface(IID_ITestMissing, &out);
    EXPECT_EQ(r, toJexResult(0x80000003u));
    // Failure codes have the top bit set, so as signed numbers they are negative and callers can
    // test for r < 0.
    EXPECT_LT(r, 0);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(obj->m_RefCount, 1u);
    static_cast<ITestA*>(obj)->Release();
    EXPECT_EQ(deleted, 1);
}

TEST(ComObjectTest, TraceLinesAndIndentation) {
    comtest::ComTraceCaptureC capture;
    const int base = capture.currentIndent();
    int deleted = 0;
    TestObjectC* obj = new TestObjectC(&deleted);
    void* a = nullptr;
    ASSERT_EQ(obj->QueryInterface(IID_ITestA, &a), 0);
    void* none = nullptr;
    EXPECT_LT(obj->QueryInterface(IID_ITestMissing, &none), 0);
    static_cast<ITestA*>(a)->Release();
    EXPECT_EQ(capture.currentIndent(), base);

    const std::vector<comtest::TraceLineT>& lines = capture.m_Lines;
    // The successful query writes three lines (entry, nested AddRef, result), the failing one two,
    // and Release one. The probe line behind currentIndent() is removed again and does not count.
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0].text, "TestObjectC::QueryInterface(IID={7E570001-0001-0002-0102-030405060708})");
    EXPECT_EQ(lines[0].indent, base);
    EXPECT_EQ(lines[1].text, "TestObjectC::AddRef() => 1");
    EXPECT_EQ(lines[1].indent, base + 1);
    // Only the start is compared, because the address that follows differs from run to run.
    EXPECT_EQ(lines[2].text.rfind("TestObjectC::QueryInterface() => 0x", 0), 0u) << lines[2].text;
    EXPECT_NE(lines[2].text.find(" (0)"), std::string::npos) << lines[2].text;
    EXPECT_EQ(lines[2].indent, base);
    EXPECT_EQ(lines[4].text.rfind("TestObjectC::QueryInterface() => ", 0), 0u);
    EXPECT_NE(lines[4].text.find("(80000003)"), std::string::npos) << lines[4].text;
    EXPECT_EQ(lines[5].text, "TestObjectC::Release() => 0");
}

// The count is still 0 after the refused query, so the object is deleted directly and not through
// Release.
int queryWithNullOut() {
    int deleted = 0;
    TestObjectC* obj = new TestObjectC(&deleted);
    const JexResultT r = obj->QueryInterface(IID_ITestA, nullptr);
    const bool untouched = obj->m_RefCount == 0u;
    delete obj;
    return r == toJexResult(0x80000006u) && untouched ? 0 : 3;
}

// Releases an object nobody holds. When the process goes on after the assertion, the count must
// stay at 0 and not wrap, the object must survive, the live count must not move, and the error
// must be the last line traced.
int releaseAtZero() {
    int deleted = 0;
    TestObjectC* obj = new TestObjectC(&deleted);
    const long before = ComServerCounterC::GetCount();
    comtest::ComTraceCaptureC capture;
    const JexLongT r = static_cast<ITestA*>(obj)->Release();
    const bool traced = !capture.m_Lines.empty() &&
                        capture.m_Lines.back().text ==
                            "***ERROR*** TestObjectC::Release()m_RefCount is negative!";
    const bool kept = r == 0 && obj->m_RefCount == 0u && deleted == 0 &&
                      ComServerCounterC::GetCount() == before;
    delete obj;
    return traced && kept ? 0 : 3;
}

TEST(ComObjectTest, BrokenInvariantsEndTheProcess) {
    const testsupport::BrokenInvariantT cases[] = {{"unknown_pp != 0", queryWithNullOut},
                                                   {"m_RefCount > 0", releaseAtZero}};
    testsupport::expectEachEndsTheProcess(cases);
}

// Runs the same bodies with assertions that log and carry on. Exit code 0 then means that the body
// found the object unharmed, where 3 would mean that it did not.
TEST(ComObjectTest, BrokenInvariantsUnderAssertContinue) {
    struct CaseT {
        const char* text;
        int (*body)();
    } cases[] = {{"unknown_pp != 0", queryWithNullOut}, {"m_RefCount > 0", releaseAtZero}};
    for (const CaseT& c : cases) {
        testsupport::AssertRunT run = testsupport::runAsserting("ASSERT_CONTINUE", c.body);
        EXPECT_TRUE(run.exited) << c.text;
        EXPECT_EQ(run.code, 0) << c.text;
        EXPECT_TRUE(testsupport::logged(run, c.text)) << run.log;
    }
}

// This relies on no reference being live in the child: only from 0 does the decrement give -1 and
// break the invariant.
int counterBelowZero() {
    ComServerCounterC::Decrement();
    return 0;
}

TEST(ComObjectTest, LiveCountBelowZeroIsBroken) {
    const testsupport::BrokenInvariantT cases[] = {{"m_Count >= 0", counterBelowZero}};
    testsupport::expectEachEndsTheProcess(cases);
}

}  // namespace
