// StringArrayC: ownership of the strings, insertion, removal, sorting, and
// positions past the end as broken invariants.
#include <gtest/gtest.h>

#include <string>

#include "common/cmnlib/tests/ForkChild.h"
#include "common/string/api/StringArrayC.h"
#include "common/string/api/StringC.h"
#include "common/string/tests/CollectionTestUtil.h"
#include "common/testsupport/SlotIndex.h"

using testsupport::vtableSlot;

namespace {

using coltest::items;
using coltest::ItemsT;
using coltest::makeArray;
using coltest::s;
using coltest::str;

static_assert(sizeof(StringArrayC) == sizeof(BlobArrayC), "no fields beyond the blob array");

TEST(StringArrayC, SlotOrder) {
    EXPECT_EQ(2, vtableSlot(&StringArrayC::clear));
    EXPECT_EQ(3, vtableSlot(static_cast<void (StringArrayC::*)(void*)>(&StringArrayC::destroy)));
    EXPECT_EQ(4, vtableSlot(&StringArrayC::resize));
    EXPECT_EQ(5, vtableSlot(static_cast<void (StringArrayC::*)()>(&StringArrayC::sort)));
    EXPECT_EQ(6, vtableSlot(static_cast<void (StringArrayC::*)(int (*)(void*, StringC, StringC),
                                                                void*)>(&StringArrayC::sort)));
}

TEST(StringArrayC, FromNullTerminatedList) {
    const StringC a = s("a");
    const StringC b = s("b");
    const StringC* const list[] = {&a, &b, nullptr};
    EXPECT_EQ((ItemsT{"a", "b"}), items(StringArrayC(list)));
    const StringC* const emptyList[] = {nullptr, &a};
    EXPECT_EQ(0u, StringArrayC(emptyList).size());
    EXPECT_EQ(0u, StringArrayC(static_cast<const StringC* const*>(nullptr)).size());
}

TEST(StringArrayC, InsertAtAnyPosition) {
    StringArrayC array = makeArray({"b", "c"});
    array.add(0, s("a"));
    EXPECT_EQ((ItemsT{"a", "b", "c"}), items(array));
    array.add(array.size(), s("d"));
    EXPECT_EQ((ItemsT{"a", "b", "c", "d"}), items(array));
    array.add(2, s("x"));
    EXPECT_EQ((ItemsT{"a", "b", "x", "c", "d"}), items(array));
    array.put(2, s("y"));
    EXPECT_EQ((ItemsT{"a", "b", "y", "c", "d"}), items(array));
}

TEST(StringArrayC, RemovingReleasesTheString) {
    const StringC bee = s("bee");
    StringArrayC array;
    array.add(s("a"));
    array.add(bee);
    array.add(s("c"));
    EXPECT_TRUE(bee.str->isShared());
    array.remove(1);
    EXPECT_EQ((ItemsT{"a", "c"}), items(array));
    EXPECT_FALSE(bee.str->isShared());

    array.add(1, bee);
    array.destroy(1);
    EXPECT_FALSE(bee.str->isShared());
    EXPECT_EQ((ItemsT{"a", "c"}), items(array));
}

TEST(StringArrayC, ClearDestroyAllAndDestructionReleaseEveryString) {
    const StringC one = s("one");
    const StringC two = s("two");
    StringArrayC* array = new StringArrayC();
    array->add(one);
    array->add(two);
    array->clear();
    EXPECT_EQ(0u, array->size());
    EXPECT_FALSE(one.str->isShared());
    array->add(one);  // usable after clear
    array->add(two);
    array->destroyAll();
    EXPECT_EQ(0u, array->size());
    EXPECT_FALSE(two.str->isShared());
    array->add(one);
    array->add(two);
    delete array;
    EXPECT_FALSE(one.str->isShared());
    EXPECT_FALSE(two.str->isShared());
}

TEST(StringArrayC, GrowthMovesTheHandlesIntact) {
    StringArrayC array;
    ItemsT expected;
    for (int i = 0; i < 300; ++i) {
        const std::string text = "item" + std::to_string(i);
        if (i % 3 == 0) {
            array.add(0, s(text));
            expected.insert(expected.begin(), text);
        } else {
            array.add(s(text));
            expected.push_back(text);
        }
    }
    EXPECT_EQ(expected, items(array));
    array.remove(0);
    expected.erase(expected.begin());
    EXPECT_EQ(expected, items(array));
}

TEST(StringArrayC, CopyAssignAndAppend) {
    StringArrayC original = makeArray({"x", "y"});
    StringArrayC copy(original);
    copy.put(0, s("changed"));
    EXPECT_EQ((ItemsT{"x", "y"}), items(original));
    EXPECT_EQ((ItemsT{"changed", "y"}), items(copy));

    StringArrayC target = makeArray({"old"});
    target = original;
    EXPECT_EQ((ItemsT{"x", "y"}), items(target));
    const auto& same = target;
    target = same;  // self-assignment
    EXPECT_EQ((ItemsT{"x", "y"}), items(target));
    target += original;
    EXPECT_EQ((ItemsT{"x", "y", "x", "y"}), items(target));
    target.add(target);
    EXPECT_EQ(8u, target.size());
    original.add(makeArray({"z"}));
    EXPECT_EQ((ItemsT{"x", "y", "z"}), items(original));
}

int byCollation(void* closure, StringC a, StringC b) {
    ++*static_cast<int*>(closure);
    return a.collate(b);
}

TEST(StringArrayC, SortByCodePointsOrByTheCallersComparison) {
    StringArrayC array = makeArray({"b", "a", "B", "\xC3\xA9", "A", "c"});
    array.sort();
    EXPECT_EQ((ItemsT{"A", "B", "a", "b", "c", "\xC3\xA9"}), items(array));

    StringArrayC words = makeArray({"delta", "Alpha", "charlie", "Bravo"});
    int calls = 0;
    words.sort(byCollation, &calls);
    EXPECT_EQ((ItemsT{"Alpha", "Bravo", "charlie", "delta"}), items(words));
    EXPECT_GT(calls, 0);

    StringArrayC empty;
    empty.sort();
    EXPECT_EQ(0u, empty.size());
}

TEST(StringArrayC, ReadingPastTheEndIsABrokenInvariant) {
    cmntest::TempDirT dir;
    for (size_t at : {size_t{2}, size_t{3}, size_t{1000}}) {
        SCOPED_TRACE(at);
        cmntest::ChildResultT ended = cmntest::runChild(dir.path(), "", [at] {
            StringArrayC array = makeArray({"a", "b"});
            (void)array[at];
            return 0;
        });
        EXPECT_TRUE(ended.m_exited);
        EXPECT_EQ(1, ended.m_code);
    }
    EXPECT_NE(std::string::npos,
              cmntest::readFile(dir.file("assert.log")).find("(position < size())"));

    // A continuing process reads an empty string and the array is unchanged.
    cmntest::ChildResultT continued = cmntest::runChild(dir.path(), "ASSERT_CONTINUE", [] {
        StringArrayC array = makeArray({"a"});
        const StringArrayC& constant = array;
        const bool empty = array[5].isEmpty() && constant[1].isEmpty();
        return empty && array.size() == 1 && str(array[0]) == "a" ? 7 : 8;
    });
    EXPECT_TRUE(continued.m_exited);
    EXPECT_EQ(7, continued.m_code);
}

TEST(StringArrayC, ChangesPastTheEndAreBrokenInvariants) {
    struct CaseT {
        const char* text;
        void (*change)(StringArrayC&);
    };
    const CaseT cases[] = {
        {"Attempt to add past end of BlobArrayC", [](StringArrayC& a) { a.add(3, s("x")); }},
        {"Attempt to put past end of BlobArrayC", [](StringArrayC& a) { a.put(1, s("x")); }},
        {"Attempt to remove past end of BlobArrayC", [](StringArrayC& a) { a.remove(1); }},
        {"Attempt to destroy element past end of BlobArrayC",
         [](StringArrayC& a) { a.destroy(size_t{1}); }},
    };
    for (const CaseT& c : cases) {
        SCOPED_TRACE(c.text);
        cmntest::TempDirT dir;
        cmntest::ChildResultT ended = cmntest::runChild(dir.path(), "", [&c] {
            StringArrayC array = makeArray({"a"});
            c.change(array);
            return 0;
        });
        EXPECT_TRUE(ended.m_exited);
        EXPECT_EQ(1, ended.m_code);
        EXPECT_NE(std::string::npos, cmntest::readFile(dir.file("assert.log")).find(c.text));
    }
}

}  // namespace
