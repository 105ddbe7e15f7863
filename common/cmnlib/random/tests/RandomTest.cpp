#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "common/cmnlib/random/RandomC.h"

namespace {

TEST(RandomTest, SequencesOfKnownSeeds) {
    // The generator's values (seed, then one discarded draw), worked out
    // from its recurrence by hand.
    struct CaseT {
        unsigned int seed;
        int min, max;
        std::vector<int> values;
    } cases[] = {
        {1, 0, 32767, {18467, 6334, 26500, 19169, 15724}},
        {0, 0, 32767, {7719, 21238, 2437}},
        {0xFFFFFFFFu, 0, 32767, {29739, 3374, 11141}},
        {12345, 10, 20, {16, 18, 17, 11}},
        {1, 0, 0, {0, 0, 0}},
        {1, 7, 7, {7, 7}},
    };
    for (const CaseT& c : cases) {
        RandomC random(c.seed);
        for (int expected : c.values) EXPECT_EQ(expected, random.GetRandom(c.min, c.max)) << c.seed;
        // SetSeed starts the same sequence again.
        EXPECT_EQ(0, random.SetSeed(c.seed));
        EXPECT_EQ(c.values.front(), random.GetRandom(c.min, c.max)) << c.seed;
    }
}

TEST(RandomTest, ValuesStayInsideTheirBounds) {
    struct RangeT {
        int min, max;
    } ranges[] = {{0, 1}, {-5, 5}, {0, 600}, {INT_MIN, INT_MAX}, {-2000000000, 2000000000}, {INT_MAX - 1, INT_MAX}};
    RandomC random(42);
    for (const RangeT& r : ranges) {
        for (int i = 0; i < 2000; ++i) {
            const int v = random.GetRandom(r.min, r.max);
            ASSERT_GE(v, r.min);
            ASSERT_LE(v, r.max);
        }
    }
}

TEST(RandomTest, TimeSeededGeneratorsDraw) {
    RandomC random;
    const int v = random.GetRandom(1, 6);
    EXPECT_GE(v, 1);
    EXPECT_LE(v, 6);
}

}  // namespace
