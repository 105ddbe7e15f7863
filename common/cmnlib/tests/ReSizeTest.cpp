// Growable arrays: capacity rule, narrow counters and replacement.
#include <gtest/gtest.h>

#include <cstring>
#include <numeric>
#include <vector>

#include "common/cmnlib/ReSize.h"
#include "common/cmnlib/tests/ExpectAssert.h"

namespace {

struct ReSizeCaseT {
    size_t m_current;  // allocated before
    size_t m_used;
    long m_grow;
    size_t m_minQuant;
    int m_factor;
    size_t m_after;  // allocated after
    bool m_newArray;
};

TEST(ReSizeTest, CapacityRule) {
    const ReSizeCaseT cases[] = {
        {0, 0, 1, 4, 20, 5, true},         // max(1, 5)
        {5, 5, 1, 4, 20, 10, true},        // max(7, 10)
        {10, 6, 1, 4, 20, 10, false},      // room enough
        {0, 0, 100, 4, 20, 120, true},     // max(120, 104)
        {120, 100, 0, 4, 20, 120, false},  // exactly the target
        {200, 100, 0, 4, 20, 120, true},   // 196 > 120 and 166 > 120: shrink
        {123, 100, 0, 4, 20, 123, false},  // 119 <= 120: keep
        {130, 100, 0, 4, 50, 130, false},  // below the target: keep
        {160, 100, 0, 4, 50, 160, false},  // 156 > 150 but 106 <= 150: keep
        {400, 100, 0, 4, 50, 150, true},   // both exceed: shrink
    };
    for (const ReSizeCaseT& c : cases) {
        SCOPED_TRACE(testing::Message() << c.m_current << "/" << c.m_used << "+" << c.m_grow);
        size_t current = c.m_current;
        char* old_p = c.m_current > 0 ? new char[c.m_current * 4] : nullptr;
        for (size_t i = 0; i < c.m_used * 4 && i < c.m_current * 4; ++i) old_p[i] = char(i);
        void* result_p = ReSize(old_p, c.m_used, c.m_grow, current, 4, c.m_minQuant, c.m_factor);
        EXPECT_EQ(c.m_after, current);
        EXPECT_EQ(c.m_newArray, result_p != old_p);
        const char* bytes_p = static_cast<const char*>(result_p);
        size_t kept = std::min(c.m_used, c.m_used + c.m_grow) * 4;
        for (size_t i = 0; i < kept; ++i) ASSERT_EQ(char(i), bytes_p[i]);
        FreeReSized(result_p);
    }
}

TEST(ReSizeTest, NothingNeededDeletesTheArray) {
    size_t current = 8;
    void* buf_p = new char[8];
    EXPECT_EQ(nullptr, ReSize(buf_p, 3, -3, current, 1, 4, 20));
    EXPECT_EQ(0u, current);
    int narrow = 8;
    EXPECT_EQ(nullptr, Realloc(new char[8], 2, -5, narrow, 4, 20, 1));
    EXPECT_EQ(0, narrow);
    FreeReSized(nullptr);
}

TEST(ReSizeTest, NarrowCountersTakeTheSameRule) {
    int current = 0;
    void* buf_p = Realloc(nullptr, 0, 1, current, 4, 20, 8);
    EXPECT_EQ(5, current);
    buf_p = Realloc(buf_p, 5, 1, current, 4, 20, 8);
    EXPECT_EQ(10, current);
    FreeReSized(buf_p);

    short small = 0;
    buf_p = ReSize(nullptr, short(0), short(1), small, 2, short(4), 20);
    EXPECT_EQ(5, small);
    buf_p = ReSize(buf_p, short(5), short(1), small, 2, short(4), 20);
    EXPECT_EQ(10, small);
    // 30000 * 1.2 does not fit a short: the capacity stops at its maximum.
    buf_p = ReSize(buf_p, short(10), short(29990), small, 1, short(4), 20);
    EXPECT_EQ(32767, small);
    FreeReSized(buf_p);
}

TEST(ReSizeTest, NarrowTotalBeyondTheCounterIsABrokenInvariant) {
    cmntest::AssertRunT run = cmntest::runContinuingAssert([] {
        short current = 0;
        void* result_p = ReSize(nullptr, short(32000), short(1000), current, 1, short(4), 20);
        return result_p == nullptr && current == 0 ? 7 : 8;
    });
    EXPECT_EQ(7, run.m_answer);
    EXPECT_NE(std::string::npos, run.m_log.find("used + grow fits the counter"));
}

struct ReplaceCaseT {
    int m_first;
    int m_delete;
    std::vector<int> m_insert;
    std::vector<int> m_result;
};

TEST(ReplaceTest, ReplacesARange) {
    const ReplaceCaseT cases[] = {
        {0, 0, {9}, {9, 0, 1, 2, 3, 4}}, {5, 0, {9, 8}, {0, 1, 2, 3, 4, 9, 8}},
        {1, 2, {}, {0, 3, 4}},           {1, 1, {7, 7, 7}, {0, 7, 7, 7, 2, 3, 4}},
        {2, 3, {6}, {0, 1, 6}},          {0, 5, {}, {}},
        {2, 2, {5, 6}, {0, 1, 5, 6, 4}},
    };
    for (const ReplaceCaseT& c : cases) {
        SCOPED_TRACE(testing::Message() << c.m_first << "," << c.m_delete);
        size_t used = 0;
        size_t alloc = 0;
        std::vector<int> start(5);
        std::iota(start.begin(), start.end(), 0);
        void* items_p =
            Replace(nullptr, used, alloc, 0, 0, start.data(), start.size(), sizeof(int), 2, 20);
        ASSERT_EQ(5u, used);
        items_p = Replace(items_p, used, alloc, c.m_first, c.m_delete,
                          c.m_insert.empty() ? nullptr : const_cast<int*>(c.m_insert.data()),
                          c.m_insert.size(), sizeof(int), 2, 20);
        ASSERT_EQ(c.m_result.size(), used);
        EXPECT_GE(alloc, used);
        const int* ints_p = static_cast<const int*>(items_p);
        EXPECT_EQ(c.m_result, std::vector<int>(ints_p, ints_p + used));
        if (used == 0) {
            EXPECT_EQ(nullptr, items_p);
        }
        FreeReSized(items_p);
    }
}

TEST(ReplaceTest, RangesOutsideTheArrayAreBrokenInvariants) {
    struct CaseT {
        int m_first;
        int m_delete;
        const char* m_text;
    };
    const CaseT cases[] = {
        {-1, 0, "first_item >= 0 && (size_t)first_item <= items_used"},
        {4, 0, "first_item >= 0 && (size_t)first_item <= items_used"},
        {1, 3, "del_nitems >= 0 && (size_t)(first_item+del_nitems) <= items_used"},
        {1, -1, "del_nitems >= 0 && (size_t)(first_item+del_nitems) <= items_used"},
    };
    for (const CaseT& c : cases) {
        SCOPED_TRACE(c.m_text);
        cmntest::AssertRunT run = cmntest::runContinuingAssert([&c] {
            size_t used = 3;
            size_t alloc = 3;
            int* items_p = new int[3]{1, 2, 3};
            void* result_p = Replace(items_p, used, alloc, c.m_first, c.m_delete, nullptr, 0,
                                     sizeof(int), 2, 20);
            bool unchanged = result_p == items_p && used == 3 && items_p[2] == 3;
            delete[] items_p;
            return unchanged ? 7 : 8;
        });
        EXPECT_EQ(7, run.m_answer);
        EXPECT_NE(std::string::npos, run.m_log.find(c.m_text));
    }
}

}  // namespace
