// The string map templates and their functors.
#include <gtest/gtest.h>

#include "common/string/api/SimpleStringMapM.h"
#include "common/string/api/StringMapCIM.h"
#include "common/string/api/StringMapM.h"
#include "common/string/tests/CollectionTestUtil.h"

namespace {

using coltest::std8;
using coltest::u8s;

TEST(StringMapM, FunctorsFollowTheStringHashes) {
    const StringC upper = u8s("ABC");
    const StringC lower = u8s("abc");
    EXPECT_EQ(upper.hashCode(), StringMapHashOf<StringC>()(upper));
    EXPECT_EQ(upper.hashCode(), hashOf<StringC>()(upper));
    EXPECT_EQ(upper.hashCodeCI(), StringMapHashCIOf<StringC>()(upper));
    EXPECT_EQ(StringMapHashCIOf<StringC>()(lower), StringMapHashCIOf<StringC>()(upper));
    EXPECT_TRUE(StringMapEqualCI<StringC>()(upper, lower));
    EXPECT_FALSE(StringMapEqualCI<StringC>()(upper, u8s("abd")));
    EXPECT_FALSE(equal<StringC>()(upper, lower));
}

TEST(StringMapM, ExactKeys) {
    StringMapM<StringC, StringC> map;
    map.add(u8s("Key"), u8s("v"));
    EXPECT_TRUE(map.get(u8s("Key")).found());
    EXPECT_FALSE(map.get(u8s("key")).found());
    EXPECT_EQ("v", std8(map.get(u8s("Key")).Value()));

    StringMapM<int> counts;  // the key type defaults to StringC
    counts.put(u8s("n"), 3);
    EXPECT_EQ(3, counts.get(u8s("n")).Value());
}

TEST(StringMapM, CaseIndependentKeys) {
    StringMapCIM<StringC, StringC> map;
    map.put(u8s("Vendor"), u8s("first"));
    map.put(u8s("VENDOR"), u8s("second"));
    EXPECT_EQ(1u, map.size());
    ASSERT_TRUE(map.get(u8s("vendor")).found());
    EXPECT_EQ("second", std8(map.get(u8s("vEnDoR")).Value()));
    EXPECT_FALSE(map.get(u8s("vendors")).found());
    EXPECT_TRUE(map.remove(u8s("VenDor")).found());
    EXPECT_EQ(0u, map.size());
}

TEST(StringMapM, SimpleMapReplacesAndDefaultsAbsentValues) {
    SimpleStringMapM<StringC, StringC> names;
    names.add(u8s("a"), u8s("1"));
    names.add(u8s("a"), u8s("2"));
    EXPECT_EQ(1u, names.size());
    EXPECT_EQ("2", std8(names.get(u8s("a"))));
    EXPECT_TRUE(names.get(u8s("A")).isEmpty());
    EXPECT_TRUE(names.get(u8s("missing")).isEmpty());

    SimpleStringMapM<unsigned long, StringC> flags;
    flags.add(u8s("/etc/x"), 5);
    EXPECT_EQ(5u, flags.get(u8s("/etc/x")));
    EXPECT_EQ(0u, flags.get(u8s("/etc/y")));
    flags.add(u8s("/etc/x"), 6);
    EXPECT_EQ(6u, flags.get(u8s("/etc/x")));
    EXPECT_EQ(1u, flags.size());
}

}  // namespace
