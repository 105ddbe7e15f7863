// StringMapC and StringMapElementC: typed table operations and ownership.
#include <gtest/gtest.h>

#include "common/string/api/StringMapC.h"
#include "common/string/tests/CollectionTestUtil.h"

namespace {

using coltest::std8;
using coltest::u8s;

StringMapElementC* entry(const char* key, const char* value) {
    return new StringMapElementC(u8s(key), u8s(value));
}

TEST(StringMapC, PutGetRemoveAndDestroy) {
    StringMapC map(false);
    map.add(entry("k", "v1"));
    ASSERT_NE(nullptr, map.get(u8s("k")));
    EXPECT_EQ("v1", std8(map.get(u8s("k"))->value()));
    EXPECT_EQ("k", std8(map.get(u8s("k"))->key()));
    EXPECT_EQ(nullptr, map.get(u8s("K")));

    StringMapElementC* replaced = map.put(entry("k", "v2"));
    ASSERT_NE(nullptr, replaced);
    EXPECT_EQ("v1", std8(replaced->value()));
    EXPECT_FALSE(replaced->inSomeTable());
    delete replaced;
    EXPECT_EQ(nullptr, map.put(entry("j", "w")));
    EXPECT_EQ(2u, map.size());

    StringMapElementC* taken = map.remove(u8s("j"));
    ASSERT_NE(nullptr, taken);
    EXPECT_EQ("w", std8(taken->value()));
    map.add(taken);
    EXPECT_TRUE(map.remove(taken));
    EXPECT_FALSE(map.remove(taken));
    map.add(taken);
    EXPECT_TRUE(StringMapC::removeElem(taken));
    EXPECT_FALSE(StringMapC::removeElem(taken));
    delete taken;

    EXPECT_TRUE(map.destroy(u8s("k")));
    EXPECT_FALSE(map.destroy(u8s("k")));
    EXPECT_EQ(0u, map.size());
    EXPECT_TRUE(map.checkConsistency());
}

TEST(StringMapC, DuplicatesAndNext) {
    StringMapC map(true);
    map.add(entry("Dup", "old"));
    map.add(entry("DUP", "new"));
    StringMapElementC* first = map.get(u8s("dup"));
    ASSERT_NE(nullptr, first);
    EXPECT_EQ("new", std8(first->value()));
    StringMapElementC* second = map.next(first, u8s("dup"));
    ASSERT_NE(nullptr, second);
    EXPECT_EQ("old", std8(second->value()));
    EXPECT_EQ("Dup", std8(second->key()));
    EXPECT_EQ(nullptr, map.next(second, u8s("dup")));
}

TEST(StringMapC, ValuesAreCopies) {
    StringMapC map(false);
    map.add(entry("k", "v"));
    StringC copy = map.get(u8s("k"))->value();
    copy += u8s("!");
    EXPECT_EQ("v", std8(map.get(u8s("k"))->value()));
}

TEST(StringMapC, ClearAndDestroyAllDeleteTheElements) {
    StringMapC map(false);
    for (int i = 0; i < 30; ++i) {
        map.add(new StringMapElementC(u8s("k" + std::to_string(i)), u8s("v")));
    }
    map.clear();
    EXPECT_EQ(0u, map.size());
    map.add(entry("a", "b"));
    map.destroyAll();
    EXPECT_EQ(0u, map.size());
    map.add(entry("left", "for the destructor"));
}

}  // namespace
