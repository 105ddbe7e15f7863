// StringMapC and StringMapElementC: typed table operations and ownership.
#include <gtest/gtest.h>

#include "common/string/api/StringMapC.h"
#include "common/string/tests/CollectionTestUtil.h"

namespace {

using coltest::s;
using coltest::str;

StringMapElementC* entry(const char* key, const char* value) {
    return new StringMapElementC(s(key), s(value));
}

TEST(StringMapC, PutGetRemoveAndDestroy) {
    StringMapC map(false);
    map.add(entry("k", "v1"));
    ASSERT_NE(nullptr, map.get(s("k")));
    EXPECT_EQ("v1", str(map.get(s("k"))->value()));
    EXPECT_EQ("k", str(map.get(s("k"))->key()));
    EXPECT_EQ(nullptr, map.get(s("K")));

    StringMapElementC* replaced = map.put(entry("k", "v2"));
    ASSERT_NE(nullptr, replaced);
    EXPECT_EQ("v1", str(replaced->value()));
    EXPECT_FALSE(replaced->inSomeTable());
    delete replaced;
    EXPECT_EQ(nullptr, map.put(entry("j", "w")));
    EXPECT_EQ(2u, map.size());

    StringMapElementC* taken = map.remove(s("j"));
    ASSERT_NE(nullptr, taken);
    EXPECT_EQ("w", str(taken->value()));
    map.add(taken);
    EXPECT_TRUE(map.remove(taken));
    EXPECT_FALSE(map.remove(taken));
    map.add(taken);
    EXPECT_TRUE(StringMapC::removeElem(taken));
    EXPECT_FALSE(StringMapC::removeElem(taken));
    delete taken;

    EXPECT_TRUE(map.destroy(s("k")));
    EXPECT_FALSE(map.destroy(s("k")));
    EXPECT_EQ(0u, map.size());
    EXPECT_TRUE(map.checkConsistency());
}

TEST(StringMapC, DuplicatesAndNext) {
    StringMapC map(true);
    map.add(entry("Dup", "old"));
    map.add(entry("DUP", "new"));
    StringMapElementC* first = map.get(s("dup"));
    ASSERT_NE(nullptr, first);
    EXPECT_EQ("new", str(first->value()));
    StringMapElementC* second = map.next(first, s("dup"));
    ASSERT_NE(nullptr, second);
    EXPECT_EQ("old", str(second->value()));
    EXPECT_EQ("Dup", str(second->key()));
    EXPECT_EQ(nullptr, map.next(second, s("dup")));
}

TEST(StringMapC, ValuesAreCopies) {
    StringMapC map(false);
    map.add(entry("k", "v"));
    StringC copy = map.get(s("k"))->value();
    copy += s("!");
    EXPECT_EQ("v", str(map.get(s("k"))->value()));
}

TEST(StringMapC, ClearAndDestroyAllDeleteTheElements) {
    StringMapC map(false);
    for (int i = 0; i < 30; ++i) {
        map.add(new StringMapElementC(s("k" + std::to_string(i)), s("v")));
    }
    map.clear();
    EXPECT_EQ(0u, map.size());
    map.add(entry("a", "b"));
    map.destroyAll();
    EXPECT_EQ(0u, map.size());
    map.add(entry("left", "for the destructor"));
}

}  // namespace
