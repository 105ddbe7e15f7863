// The small set of distinct strings.
#include <gtest/gtest.h>

#include <string>

#include "common/cmnlib/task/UniqueStringsC.h"

namespace {

std::string values(UniqueStringsC& set) { return set.GetMLL(); }

TEST(UniqueStringsTest, UnsortedKeepsTheOrderOfAddition) {
    UniqueStringsC set(false);
    set += "b";
    set += "a";
    set += "b";
    set += nullptr;
    EXPECT_EQ(2u, set.NumVals());
    EXPECT_EQ("b\na", values(set));
    EXPECT_STREQ("b", set[0]);
    EXPECT_EQ(nullptr, set[2]);
    EXPECT_EQ(nullptr, set[-1]);
}

TEST(UniqueStringsTest, SortedComparesLeadingNumbersFirst) {
    UniqueStringsC set(true);
    set += "10";
    set += "9";
    set += "09";
    set += "b";
    set += "a";
    set += "10";
    EXPECT_EQ("09\n9\n10\na\nb", values(set));
}

TEST(UniqueStringsTest, NumbersEqualAsNumbersDifferAsTexts) {
    EXPECT_LT(CompareUniqueStrings("09", "9"), 0);
    EXPECT_LT(CompareUniqueStrings("9", "10"), 0);
    EXPECT_GT(CompareUniqueStrings("10a", "9z"), 0);
    EXPECT_LT(CompareUniqueStrings("10", "a"), 0);  // byte order when one is no number
    EXPECT_EQ(0, CompareUniqueStrings("x", "x"));
}

TEST(UniqueStringsTest, AssignCleanAndGrow) {
    UniqueStringsC set(false);
    for (int i = 0; i < 100; ++i) set += std::to_string(i).c_str();
    EXPECT_EQ(100u, set.NumVals());
    EXPECT_STREQ("99", set[99]);
    set = "only";
    EXPECT_EQ("only", values(set));
    set.CleanValues();
    EXPECT_EQ(0u, set.NumVals());
    EXPECT_EQ("", values(set));
    set += "again";
    EXPECT_EQ("again", values(set));
}

}  // namespace
