// The string map templates and their functors.
#include <gtest/gtest.h>

#include "common/string/api/SimpleStringMapM.h"
#include "common/string/api/StringMapCIM.h"
#include "common/string/api/StringMapM.h"
#include "common/string/tests/CollectionTestUtil.h"

namespace {

using coltest::s;
using coltest::str;

TEST(StringMapM, FunctorsFollowTheStringHashes) {
    const StringC upper = s("ABC");
    const StringC lower = s("abc");
    EXPECT_EQ(upper.hashCode(), StringMapHashOf<StringC>()(upper));
    EXPECT_EQ(upper.hashCode(), hashOf<StringC>()(upper));
    EXPECT_EQ(upper.hashCodeCI(), StringMapHashCIOf<StringC>()(upper));
    EXPECT_EQ(StringMapHashCIOf<StringC>()(lower), StringMapHashCIOf<StringC>()(upper));
    EXPECT_TRUE(StringMapEqualCI<StringC>()(upper, lower));
    EXPECT_FALSE(StringMapEqualCI<StringC>()(upper, s("abd")));
    EXPECT_FALSE(equal<StringC>()(upper, lower));
}

TEST(StringMapM, ExactKeys) {
    StringMapM<StringC, StringC> map;
    map.add(s("Key"), s("v"));
    EXPECT_TRUE(map.get(s("Key")).found());
    EXPECT_FALSE(map.get(s("key")).found());
    EXPECT_EQ("v", str(map.get(s("Key")).Value()));

    StringMapM<int> counts;  // the key type defaults to StringC
    counts.put(s("n"), 3);
    EXPECT_EQ(3, counts.get(s("n")).Value());
}

TEST(StringMapM, CaseIndependentKeys) {
    StringMapCIM<StringC, StringC> map;
    map.put(s("Vendor"), s("first"));
    map.put(s("VENDOR"), s("second"));
    EXPECT_EQ(1u, map.size());
    ASSERT_TRUE(map.get(s("vendor")).found());
    EXPECT_EQ("second", str(map.get(s("vEnDoR")).Value()));
    EXPECT_FALSE(map.get(s("vendors")).found());
    EXPECT_TRUE(map.remove(s("VenDor")).found());
    EXPECT_EQ(0u, map.size());
}

TEST(StringMapM, SimpleMapReplacesAndDefaultsAbsentValues) {
    SimpleStringMapM<StringC, StringC> names;
    names.add(s("a"), s("1"));
    names.add(s("a"), s("2"));
    EXPECT_EQ(1u, names.size());
    EXPECT_EQ("2", str(names.get(s("a"))));
    EXPECT_TRUE(names.get(s("A")).isEmpty());
    EXPECT_TRUE(names.get(s("missing")).isEmpty());

    SimpleStringMapM<unsigned long, StringC> flags;
    flags.add(s("/etc/x"), 5);
    EXPECT_EQ(5u, flags.get(s("/etc/x")));
    EXPECT_EQ(0u, flags.get(s("/etc/y")));
    flags.add(s("/etc/x"), 6);
    EXPECT_EQ(6u, flags.get(s("/etc/x")));
    EXPECT_EQ(1u, flags.size());
}

}  // namespace
