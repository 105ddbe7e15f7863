#include <gtest/gtest.h>

#include "common/ddtlib/DayNumber.h"

namespace {

// Days since 0001-01-01 (day 1) by a different method: whole years, then
// months, counting leap years directly.
long oracleDayNumber(long y, long m, long d) {
    static const int c_before[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    long py = y - 1;
    long days = py * 365 + py / 4 - py / 100 + py / 400;
    bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return days + c_before[m - 1] + (leap && m > 2 ? 1 : 0) + d;
}

struct DayCaseT {
    long y, m, d, n, wday;
};

TEST(DayNumberTest, KnownDates) {
    const DayCaseT cases[] = {
        {1, 1, 1, 1, 1},          {1970, 1, 1, 719163, 4}, {2000, 2, 29, 730179, 2},
        {2024, 1, 31, 738916, 3}, {1900, 3, 1, 693655, 4}, {9999, 12, 31, 3652059, 5},
        {1600, 2, 29, 584082, 2},
    };
    for (const DayCaseT& c : cases) {
        EXPECT_EQ(c.n, datol(c.y, c.m, c.d)) << c.y << "-" << c.m << "-" << c.d;
        long y = 0, m = 0, d = 0, w = -1;
        ltodate(c.n, y, m, d, w);
        EXPECT_EQ(c.y, y);
        EXPECT_EQ(c.m, m);
        EXPECT_EQ(c.d, d);
        EXPECT_EQ(c.wday, w);
    }
}

TEST(DayNumberTest, EveryDayRoundTripsAndMatchesTheOracle) {
    long expected = 1;
    for (long y = 1; y <= 3000; ++y) {
        for (long m = 1; m <= 12; ++m) {
            static const int c_len[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
            bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
            long len = c_len[m - 1] + (m == 2 && leap ? 1 : 0);
            for (long d = 1; d <= len; ++d, ++expected) {
                long n = datol(y, m, d);
                ASSERT_EQ(expected, n) << y << "-" << m << "-" << d;
                ASSERT_EQ(oracleDayNumber(y, m, d), n);
                long ry = 0, rm = 0, rd = 0, w = 0;
                ltodate(n, ry, rm, rd, w);
                ASSERT_EQ(y, ry);
                ASSERT_EQ(m, rm);
                ASSERT_EQ(d, rd);
                // 1970-01-01 (719163) is a Thursday.
                ASSERT_EQ(((n - 719163) % 7 + 7 + 4) % 7, w);
            }
        }
    }
}

}  // namespace
