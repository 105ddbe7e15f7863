#include <gtest/gtest.h>

#include <cstdint>

#include "common/ddtlib/IntervalC.h"
#include "common/ddtlib/MillisecondsC.h"
#include "common/ddtlib/SecondsC.h"

namespace {

TEST(IntervalTest, ArithmeticAndComparisons) {
    IntervalC a(300), b(100);
    EXPECT_EQ(400, (a + b).get());
    EXPECT_EQ(200, (a - b).get());
    EXPECT_EQ(0, IntervalC().get());
    IntervalC c = a;
    c += b;
    EXPECT_EQ(400, c.get());
    c -= IntervalC(500);
    EXPECT_EQ(-100, c.get());
    EXPECT_TRUE(a > b);
    EXPECT_TRUE(a >= a);
    EXPECT_FALSE(b > a);
    EXPECT_TRUE(b < a);
    EXPECT_TRUE(a == IntervalC(300));
    EXPECT_TRUE(a != b);
}

TEST(IntervalTest, SumsWrapAsTwosComplement) {
    IntervalC top(INT64_MAX);
    EXPECT_EQ(INT64_MIN, (top + IntervalC(1)).get());
    EXPECT_EQ(INT64_MAX, (IntervalC(INT64_MIN) - IntervalC(1)).get());
}

TEST(IntervalTest, MillisecondsAndSecondsConvertToTicks) {
    EXPECT_EQ(100000, IntervalC(MillisecondsC(1)).get());
    EXPECT_EQ(250u, MillisecondsC(250).get());
    EXPECT_EQ(100000000, IntervalC(SecondsC(1)).get());
    EXPECT_EQ(8640000000000LL, IntervalC(SecondsC(86400)).get());
    EXPECT_EQ(3000u, MillisecondsC(SecondsC(3)).get());
    EXPECT_EQ(c_ticksPerDay, 8640000000000LL);
}

}  // namespace
