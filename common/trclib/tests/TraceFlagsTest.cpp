// Level specifications parsed into flag sets, and the flag test.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "common/trclib/TraceC.h"

namespace {

typedef std::map<char, U32BitT> MasksT;  // code -> mask; codes not named are empty

const U32BitT c_all = 0xFFFFFFFFu;

U32BitT bits(std::initializer_list<int> levels) {
    U32BitT mask = 0;
    for (int level : levels) mask |= 1u << level;
    return mask;
}

U32BitT fromLevel(int first) { return c_all << first; }

MasksT codes(char from, char to) {
    MasksT masks;
    for (int c = from; c <= to; ++c) masks[static_cast<char>(c)] = c_all;
    return masks;
}

MasksT with(MasksT masks, char code, U32BitT mask) {
    masks[code] = mask;
    return masks;
}

struct ParseCaseT {
    const char* m_spec;
    bool m_ok;
    MasksT m_masks;
};

const ParseCaseT c_cases[] = {
    {"A-z", true, codes('A', 'z')},
    {"a-z", true, codes('a', 'z')},
    {"Z-a", true, codes('Z', 'a')},
    {"A-", true, codes('A', 'z')},
    {"x-", true, codes('x', 'z')},
    {"D-A", true, codes('A', 'A')},
    {"A-D3", true, with(codes('A', 'C'), 'D', bits({3}))},
    {"G", true, codes('G', 'G')},
    {"PU", true, with(codes('P', 'P'), 'U', c_all)},
    {"A B", true, codes('B', 'B')},
    {"G,N", true, with(codes('G', 'G'), 'N', c_all)},
    {"G3-5,7N", true, with({{'G', bits({3, 4, 5, 7})}}, 'N', c_all)},
    {"G5-", true, {{'G', fromLevel(5)}}},
    {"G5-,H", true, with({{'G', fromLevel(5)}}, 'H', c_all)},
    {"G5-H", true, with({{'G', fromLevel(5)}}, 'H', c_all)},
    {"G0-31", true, {{'G', c_all}}},
    {"G3,,5", true, {{'G', bits({3})}}},
    {"G3 5", true, {{'G', bits({3})}}},
    {"G31", true, {{'G', bits({31})}}},
    // Sub-levels above 31 name nothing; a range is cut at 31.
    {"G32", true, {}},
    {"G30-40", true, {{'G', bits({30, 31})}}},
    {"G40-50", true, {}},
    {"G99999999999999999999H", true, {{'H', c_all}}},
    {"G4294967297", true, {}},
    // Only ASCII letters are letters, whatever the locale.
    {"\xe9G", true, {{'G', c_all}}},
    {"", true, {}},
    {"A-3", false, {}},
    {"G3-#", false, {}},
    {"A-,B", false, {}},
    // What was applied before the error stays.
    {"AB-3", false, {{'A', c_all}}},
};

void expectMasks(const TraceC& flags, const MasksT& expected) {
    for (int c = TraceC::FIRST_CODE; c <= TraceC::LAST_CODE; ++c) {
        const auto it = expected.find(static_cast<char>(c));
        const U32BitT want = it != expected.end() ? it->second : 0;
        EXPECT_EQ(want, flags.trace_flags_p[c - TraceC::FIRST_CODE])
            << "code '" << static_cast<char>(c) << "'";
    }
}

TEST(TraceFlagsTest, ParsesSpecifications) {
    for (const ParseCaseT& c : c_cases) {
        SCOPED_TRACE(c.m_spec);
        TraceC flags;
        EXPECT_EQ(c.m_ok, flags.TrcParseArgs(c.m_spec, true) != 0);
        expectMasks(flags, c.m_masks);
    }
}

TEST(TraceFlagsTest, ClearingParseChecksSyntaxAndLeavesNothing) {
    for (const ParseCaseT& c : c_cases) {
        SCOPED_TRACE(c.m_spec);
        TraceC flags;
        ASSERT_TRUE(flags.TrcParseArgs("A-z", true));
        EXPECT_EQ(c.m_ok, flags.TrcParseArgs(c.m_spec, false) != 0);
        expectMasks(flags, {});
    }
}

TEST(TraceFlagsTest, EveryParseStartsFromAnEmptySet) {
    TraceC flags;
    ASSERT_TRUE(flags.TrcParseArgs("A-z", true));
    EXPECT_TRUE(flags.TrcParseArgs(nullptr, true));
    expectMasks(flags, {});
    ASSERT_TRUE(flags.TrcParseArgs("G", true));
    ASSERT_TRUE(flags.TrcParseArgs("N2", true));
    expectMasks(flags, {{'N', bits({2})}});
}

TEST(TraceFlagsTest, TestAnswersOnlyInsideTheRanges) {
    TraceC flags;
    EXPECT_FALSE(flags.TrcTest('A', 0));
    ASSERT_TRUE(flags.TrcParseArgs("A-z", true));
    EXPECT_TRUE(flags.TrcTest('A', 0));
    EXPECT_TRUE(flags.TrcTest('[', 0));
    EXPECT_TRUE(flags.TrcTest('z', 31));
    EXPECT_FALSE(flags.TrcTest('{', 0));
    EXPECT_FALSE(flags.TrcTest('@', 0));
    EXPECT_FALSE(flags.TrcTest('A', 32));
    EXPECT_FALSE(flags.TrcTest('A', -1));
    EXPECT_FALSE(flags.TrcTest(static_cast<char>(0xE9), 0));
    ASSERT_TRUE(flags.TrcParseArgs("G3-5", true));
    EXPECT_FALSE(flags.TrcTest('G', 2));
    EXPECT_TRUE(flags.TrcTest('G', 3));
    EXPECT_TRUE(flags.TrcTest('G', 5));
    EXPECT_FALSE(flags.TrcTest('G', 6));
    EXPECT_FALSE(flags.TrcTest('H', 3));
}

TEST(TraceFlagsTest, InitializeAndFinalizeDoNothing) {
    TraceC flags;
    EXPECT_TRUE(flags.Initialize());
    EXPECT_TRUE(flags.Finalize(true));
    expectMasks(flags, {});
}

}  // namespace
