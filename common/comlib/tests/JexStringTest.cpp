// The interface strings: growth, operations, handed-out copies and the
// ownership of JexStringTC.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/comlib/JexStringC.h"
#include "common/comlib/JexStringTC.h"
#include "common/string/api/Sys8C.h"
#include "common/testsupport/AssertChild.h"
#include "common/testsupport/LayoutCheck.h"
#include "common/testsupport/SlotIndex.h"

namespace {

// Tests JexStringC, a growing string that can also hand out a separate copy of its text, and
// JexStringTC, which holds an interface string and decides at the end of its life whether to free
// it. Layout and table order come first, then capacity, construction, operations and comparison,
// then ownership. Leaks and double frees are not asserted, so the ownership tests show them only
// when run under a sanitizer. The functions that return int go out of bounds on purpose and run in
// child processes.
static_assert(FIELD_OFFSET(JexStringC, m_sStr) == sizeof(void*), "after the table pointer");
static_assert(FIELD_OFFSET(JexStringC, m_nLen) == 2 * sizeof(void*), "field order");
static_assert(FIELD_OFFSET(JexStringC, m_nAlloc) == 2 * sizeof(void*) + 4, "field order");
// The two 4-byte counters share the space of one 8-byte pointer, which puts m_sCOMStr at 24.
static_assert(FIELD_OFFSET(JexStringC, m_sCOMStr) == 3 * sizeof(void*), "field order");
static_assert(offsetof(JexStringTC, m_Value) == 0, "field order");
static_assert(offsetof(JexStringTC, m_Param) == sizeof(void*), "field order");
static_assert(std::has_virtual_destructor<JexStringC>::value, "virtual destructor");

// Overrides the private allocation slots (as a derived class may) and reports
// where they sit in the table.
class CountingStringC : public JexStringC {
public:
    static long allocSlot() { return testsupport::vtableSlot(&CountingStringC::Alloc); }
    static long freeSlot() { return testsupport::vtableSlot(&CountingStringC::Free); }

private:
    // The empty bodies could not support a working string. The class serves only to read slot
    // numbers and no object of it is created.
    void Alloc(int, BooleanT) override {}
    void Free() override {}
};

TEST(JexStringTest, DestructorsThenAllocThenFree) {
    // Slots 0 and 1 are the two destructors.
    EXPECT_EQ(CountingStringC::allocSlot(), 2);
    EXPECT_EQ(CountingStringC::freeSlot(), 3);
}

TEST(JexStringTest, CapacityGrowsAsDocumented) {
    JexStringC s;
    EXPECT_EQ(s.m_nAlloc, 8);
    std::vector<int> seen;
    for (int i = 0; i < 20; ++i) {
        s += static_cast<char>('a' + i);
        // Records a capacity only when it changes, so the list shows the growth steps.
        if (seen.empty() || seen.back() != s.m_nAlloc) {
            seen.push_back(s.m_nAlloc);
        }
    }
    // Appending doubles the capacity: it goes from 16 straight to 32, past the 24 that a fresh
    // string of 15 characters gets.
    EXPECT_EQ(seen, (std::vector<int>{8, 16, 32}));
    EXPECT_STREQ(s.c_str(), "abcdefghijklmnopqrst");
    struct {
        const char* text;
        int alloc;
    } fresh[] = {{"", 8}, {"123456", 8}, {"1234567", 16}, {"12345678901234", 16},
                 {"123456789012345", 24}, {"1234567890123456789012", 24}};
    // The rows fit the length plus 2, rounded up to a multiple of 8: 6 gives 8, 7 gives 16, 14
    // still gives 16 and 15 gives 24.
    for (const auto& c : fresh) {
        EXPECT_EQ(JexStringC(c.text).m_nAlloc, c.alloc) << c.text;
    }
    s.erase();
    EXPECT_EQ(s.length(), 0);
    // Erasing resets the length but keeps the buffer for reuse.
    EXPECT_EQ(s.m_nAlloc, 32);
}

TEST(JexStringTest, ConstructionTable) {
    // A null character makes an empty string, not a string of length 1.
    EXPECT_TRUE(JexStringC('\0').isEmpty());
    EXPECT_STREQ(JexStringC('x').c_str(), "x");
    EXPECT_TRUE(JexStringC(static_cast<const char*>(nullptr)).empty());
    EXPECT_TRUE(JexStringC(static_cast<JexStringT>(nullptr)).empty());
    EXPECT_EQ(JexStringC("abc").length(), 3);
    EXPECT_EQ(JexStringC(JexStringC("ab"), JexStringC("cd")), JexStringC("abcd"));
    const JexStringC fromString(StringC("caf\xC3\xA9", "utf8"));
    // The expected length is computed because it depends on the 8-bit encoding: the accented
    // letter takes two bytes in UTF-8 but one in Latin-1.
    EXPECT_EQ(fromString.length(), static_cast<int>(strlen(Sys8C(StringC("caf\xC3\xA9", "utf8")))));
    EXPECT_EQ(fromString.data(), fromString.c_str());
    // On an empty string data() is null while c_str() is "", so code that needs a terminated
    // string must use c_str().
    EXPECT_EQ(JexStringC().data(), nullptr);
    EXPECT_STREQ(JexStringC().c_str(), "");
}

TEST(JexStringTest, Operations) {
    JexStringC s("Hello");
    s += '\0';
    EXPECT_EQ(s, JexStringC("Hello"));
    s += JexStringC(", World");
    EXPECT_STREQ(s, "Hello, World");
    // Source and target are the same buffer, and it has to grow from 12 to 24 characters. The old
    // text must stay readable until it has been copied.
    s += s;
    EXPECT_STREQ(s.c_str(), "Hello, WorldHello, World");
    const JexStringC& same = s;
    s = same;  // self-assignment
    EXPECT_EQ(s.length(), 24);
    s = JexStringC("A.B.C");
    // Both subst and toLower change s itself, and the searches below work on the result "a/b/c".
    EXPECT_STREQ(s.subst('.', '/').c_str(), "A/B/C");
    EXPECT_STREQ(s.toLower().c_str(), "a/b/c");
    EXPECT_EQ(s.find('/'), 1);
    EXPECT_EQ(s.rfind('/'), 3);
    EXPECT_EQ(s.rfind(L'/'), 3);
    EXPECT_EQ(s.find('x'), -1);
    EXPECT_EQ(s.find(JexStringC("b/"), 0), 2);
    EXPECT_EQ(s.find(JexStringC("a"), 1), -1);
    // An empty search text is found at any start up to the length, here 5, and not beyond it.
    EXPECT_EQ(s.find(JexStringC(""), 5), 5);
    EXPECT_EQ(s.find(JexStringC(""), 6), -1);
    EXPECT_EQ(s.substr(2, 3), JexStringC("b/c"));
    EXPECT_EQ(s.substr(2), JexStringC("b/c"));
    // The count may be as large as the whole length, 5, and is cut to the one character left after
    // position 4.
    EXPECT_EQ(s.substr(4, 5), JexStringC("c"));
    EXPECT_TRUE(s.substr(s.length(), -1).isEmpty());
    EXPECT_EQ(s[0], 'a');
    // The index equal to the length is allowed and reads the terminator.
    EXPECT_EQ(s[s.length()], '\0');
    s[0] = 'z';
    EXPECT_STREQ(s.c_str(), "z/b/c");
    EXPECT_EQ(JexStringC("a") + JexStringC("b"), JexStringC("ab"));
}

TEST(JexStringTest, ComparisonsAreUnsignedByteOrder) {
    EXPECT_TRUE(JexStringC("abc") == JexStringC("abc"));
    EXPECT_TRUE(JexStringC("abc") != JexStringC("abd"));
    EXPECT_TRUE(JexStringC("abc") < JexStringC("abd"));
    EXPECT_TRUE(JexStringC("ab") < JexStringC("abc"));
    // As an unsigned byte E9 is 233 and sorts after z, which is 122. As a signed char it would be
    // -23 and sort before it.
    EXPECT_TRUE(JexStringC("\xE9") > JexStringC("z"));
    EXPECT_TRUE(JexStringC("a") <= JexStringC("a"));
    EXPECT_TRUE(JexStringC("b") >= JexStringC("a"));
}

TEST(JexStringTest, HandedOutCopyIsReplacedOnEachCall) {
    JexStringC s("one");
    char* first = s;
    EXPECT_STREQ(first, "one");
    // The copy is separate from the string's own buffer.
    EXPECT_NE(first, s.c_str());
    s = JexStringC("two");
    char* second = s;  // frees first (ASan would report a leak otherwise)
    EXPECT_STREQ(second, "two");
    // The string remembers the last copy and frees it at the next conversion. A caller must
    // neither free it nor use it after converting again.
    EXPECT_EQ(s.m_sCOMStr, second);
    const StringC back = s;
    EXPECT_EQ(back, StringC("two", "utf8"));
}

TEST(JexStringTest, InterfaceStringOwnership) {
    JexStringT handed = nullptr;
    {
        // OUT_PARAM leaves the string to the receiver, so handed has to be freed explicitly below.
        // An IN_PARAM holder frees its string itself.
        JexStringTC out(StringC("result", "utf8"), JexStringTC::OUT_PARAM);
        handed = out.value();
    }
    EXPECT_STREQ(handed, "result");  // survives its OUT_PARAM holder
    {
        JexStringTC in(StringC("argument", "utf8"), JexStringTC::IN_PARAM);
        JexStringTC copy(in, JexStringTC::IN_PARAM);
        EXPECT_STREQ(copy, "argument");
        // Both holders free what they hold, so sharing one pointer would free it twice.
        EXPECT_NE(copy.value(), in.value());
    }  // both freed here; LSan checks it
    JexStringT copy = JexStringTC::CopyJexStringT(handed);
    EXPECT_STREQ(copy, "result");
    JexStringTC::FreeJexStringT(copy);
    JexStringTC::FreeJexStringT(handed);
    JexStringTC::FreeJexStringT(nullptr);
    EXPECT_EQ(JexStringTC::CopyJexStringT(nullptr), nullptr);
}

// For a length of 2, index 2 is still valid and 3 is the first that breaks the check.
int indexBeyondEnd() {
    JexStringC s("ab");
    return s[3] == 0 ? 0 : 3;
}
// Starting at 2, the length, would be allowed and give an empty string; 3 is one too far.
int substrBeyondEnd() { return JexStringC("ab").substr(3).isEmpty() ? 0 : 3; }
int substrCountTooLong() { return JexStringC("ab").substr(0, 5).isEmpty() ? 0 : 3; }

TEST(JexStringTest, BoundsAreBrokenInvariants) {
    const testsupport::BrokenInvariantT cases[] = {
        {"m_sStr != 0 && p_nIdx >= 0 && p_nIdx <= length()", indexBeyondEnd},
        {"m_sStr != 0 && p_nPos >= 0 && p_nPos <= length()", substrBeyondEnd},
        {"(p_nNum == npos) || (p_nNum >= 0 && p_nNum <= length())", substrCountTooLong}};
    testsupport::expectEachEndsTheProcess(cases);
    // When assertions only log, the calls must still return a harmless value, a zero character or
    // an empty string, which the bodies turn into exit code 0.
    for (const auto& c : cases) {
        testsupport::AssertRunT run = testsupport::runAsserting("ASSERT_CONTINUE", c.body);
        EXPECT_EQ(run.code, 0) << c.text;
    }
}

}  // namespace
