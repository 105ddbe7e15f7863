// The class-name space through the registry's name interface.
#include <time.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/comlib/UnixComRegistryC.h"
#include "common/comlib/tests/ComTraceCapture.h"
#include "common/testsupport/AssertChild.h"
#include "common/testsupport/LayoutCheck.h"

namespace {

static_assert(FIELD_OFFSET(ComNameSpaceC, m_Name) == sizeof(void*), "field order");
static_assert(FIELD_OFFSET(ComNameSpaceC, m_Parent) == 2 * sizeof(void*), "field order");
static_assert(FIELD_OFFSET(ComNameSpaceC, m_SubSpaces) == 3 * sizeof(void*), "field order");
static_assert(FIELD_OFFSET(ComNameSpaceC, m_Classes) == 3 * sizeof(void*) + sizeof(ListC),
              "field order");
static_assert(FIELD_OFFSET(ComClassEntryC, m_Key) == sizeof(void*), "field order");
static_assert(FIELD_OFFSET(ComClassEntryC, m_CLSID) == 2 * sizeof(void*), "field order");
static_assert(FIELD_OFFSET(ComClassEntryC, hash_next) == 2 * sizeof(void*) + 16, "order");

JEXGUID guid(U32BitT n) { return JEXGUID{n, 0, 0, {0, 0, 0, 0, 0, 0, 0, 1}}; }

class ComNameSpaceTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_Registry = new UnixComRegistryC();
        m_Registry->AddRef();
        names = m_Registry;
    }
    void TearDown() override { m_Registry->Release(); }

    JexResultT bind(const char* name, JEXGUID clsid) {
        std::string text(name);
        return names->RegisterClassName(&text[0], clsid);
    }
    JexResultT unbind(const char* name) {
        std::string text(name);
        return names->UnRegisterClassName(&text[0]);
    }
    // The bound identifier's Data1, 0 when not found.
    U32BitT find(const char* name) {
        std::string text(name);
        JexGuidT clsid = guid(99);
        const JexResultT r = names->FindCLSID(&text[0], &clsid);
        EXPECT_TRUE(r == 0 || (r == toJexResult(0x80000005u) && clsid == GUID_NULL)) << name;
        return r == 0 ? clsid.Data1 : 0;
    }
    ComNameSpaceC* root() { return m_Registry->m_RootNameSpace; }

    UnixComRegistryC* m_Registry = nullptr;
    ComNameRegistryI* names = nullptr;
};

TEST_F(ComNameSpaceTest, RegisterFindUnregisterTable) {
    struct CaseT {
        const char* bound;
        U32BitT id;
        std::vector<const char*> same;     // names that find the binding
        std::vector<const char*> missing;  // names that do not
    } cases[] = {
        {"Tracker", 1, {"Tracker", "tracker", "TRACKER"}, {"Trackers"}},
        {"a.b", 2, {"a.b", "A.B"}, {"a:b", "b"}},
        {"a.b:Class", 3, {"a.b:Class", "A.B:CLASS"}, {"a:class", "b:class"}},
        {"a:b.c", 4, {"a:b.c", "A:B.C"}, {"b.c", "a.b:c"}},
        {"a.a:X", 5, {"a.a:X", "a:x"}, {"x"}},
        {"a.a.a:Y", 7, {"a.a.a:Y", "a:y"}, {"y"}},
        {"a.a.b:Z", 8, {"a.a.b:Z", "a.b:z"}, {"z", "b:z"}},
    };
    for (const CaseT& c : cases) {
        EXPECT_EQ(bind(c.bound, guid(c.id)), 0) << c.bound;
        for (const char* n : c.same) {
            EXPECT_EQ(find(n), c.id) << c.bound << " as " << n;
        }
        for (const char* n : c.missing) {
            EXPECT_NE(find(n), c.id) << c.bound << " as " << n;
        }
    }
    // Levels that do not exist: the root answers by the class's own name.
    EXPECT_EQ(bind("Class", guid(6)), 0);
    EXPECT_EQ(find("x.y:Class"), 6u);
    // ... but unbinding there unbinds nothing.
    EXPECT_EQ(unbind("x.y:Class"), 0);
    EXPECT_EQ(find("Class"), 6u);
    for (const CaseT& c : cases) {
        EXPECT_EQ(unbind(c.same.back()), 0) << c.bound;
        EXPECT_EQ(find(c.bound), 0u) << c.bound;
    }
    EXPECT_EQ(unbind("NeverBound"), 0);
    EXPECT_EQ(find("NeverBound"), 0u);
}

TEST_F(ComNameSpaceTest, RebindingAndLevelsKept) {
    EXPECT_EQ(bind("Tracker", guid(1)), 0);
    EXPECT_EQ(bind("TRACKER", guid(2)), 0);
    EXPECT_EQ(find("tracker"), 2u);
    EXPECT_EQ(bind("a.b:Class", guid(3)), 0);
    ComNameSpaceC* b = root()->FindNameSpace(StringC("a.b:Class", "utf8"));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(unbind("a.b:Class"), 0);
    EXPECT_EQ(root()->FindNameSpace(StringC("a.b:Class", "utf8")), b);
    EXPECT_EQ(bind("a.b:Other", guid(4)), 0);
    EXPECT_EQ(root()->FindNameSpace(StringC("a.b:Other", "utf8")), b);
    EXPECT_EQ(find("a.b:other"), 4u);
}

TEST_F(ComNameSpaceTest, MalformedNamesAreRefusedNotFatal) {
    const char* bad[] = {":x", ".x", "a:.b", "a.:b", "a.b:.c", "a::b", "a..b:c"};
    for (const char* n : bad) {
        EXPECT_EQ(bind(n, guid(1)), toJexResult(0x80000006u)) << n;
        EXPECT_EQ(find(n), 0u) << n;
        EXPECT_EQ(unbind(n), toJexResult(0x80000006u)) << n;
    }
}

// A class name levels deep: "p.q.p. ... z:Leaf".
std::string deepName(int levels) {
    std::string deep;
    for (int i = 0; i < levels; ++i) {
        deep += (i % 2 == 0) ? "p." : "q.";
    }
    return deep + "z:Leaf";
}

// The thread's CPU time in seconds: unlike the wall clock, it does not count
// the time the thread waits for a core on a loaded machine, which falls on a
// long run and seldom on a short one.
double threadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// CPU seconds to bind, find and release a name levels deep in a registry of its own.
double deepNameSeconds(int levels) {
    const std::string deep = deepName(levels);
    std::string text = deep;
    const double start = threadSeconds();
    UnixComRegistryC* registry = new UnixComRegistryC();
    registry->AddRef();
    ComNameRegistryI* names = registry;
    EXPECT_EQ(names->RegisterClassName(&text[0], guid(7)), 0);
    JexGuidT clsid = GUID_NULL;
    text = deep;
    EXPECT_EQ(names->FindCLSID(&text[0], &clsid), 0);
    EXPECT_EQ(clsid.Data1, 7u);
    registry->Release();
    return threadSeconds() - start;
}

TEST_F(ComNameSpaceTest, DeepNamesCostLinearTime) {
    // Eight times the depth: linear work takes about eight times as long,
    // quadratic work sixty-four times. Interleaved runs, the best of each,
    // and a bound that leaves room for a loaded machine.
    double small = 1e9;
    double large = 1e9;
    for (int run = 0; run < 3; ++run) {
        small = std::min(small, deepNameSeconds(1000));
        large = std::min(large, deepNameSeconds(8000));
    }
    EXPECT_LT(large, 24 * small) << "1000 levels: " << small << " s, 8000 levels: " << large << " s";
}

TEST_F(ComNameSpaceTest, DeepNamesAndTraceBalance) {
    const std::string deep = deepName(2000);
    EXPECT_EQ(bind(deep.c_str(), guid(7)), 0);
    EXPECT_EQ(find(deep.c_str()), 7u);
    EXPECT_EQ(find(deepName(1999).c_str()), 0u);
    comtest::ComTraceCaptureC capture;
    const int base = capture.currentIndent();
    EXPECT_EQ(find("a.b:c"), 0u);
    EXPECT_EQ(bind("m.n:Class", guid(8)), 0);
    // Traced walks hold every rest of the name: a shorter one.
    const std::string traced = deepName(100);
    EXPECT_EQ(bind(traced.c_str(), guid(9)), 0);
    EXPECT_EQ(find(traced.c_str()), 9u);
    EXPECT_EQ(capture.currentIndent(), base);
    const std::vector<std::string> texts = capture.texts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "ComNameSpaceC[]::FindNameSpace(a.b:c) => Not Found"),
              texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(),
                        "ComNameSpaceC::Parse(m.n:Class) => (m, n:class) IsLastSub = No"),
              texts.end());
}

int parseMalformed() {
    ComNameSpaceC root;
    return root.FindNameSpace(StringC(":x", "utf8")) == nullptr ? 0 : 3;
}

TEST(ComNameSpaceAssertTest, MalformedNameInsideTheSpaceIsBroken) {
    const testsupport::BrokenInvariantT cases[] = {{"p_Name[0] != ':'", parseMalformed}};
    testsupport::expectEachEndsTheProcess(cases);
}

}  // namespace
