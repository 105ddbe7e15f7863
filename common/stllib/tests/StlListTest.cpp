// The stl_ list: ordering, uniqueness, removal, iteration and copies.
#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

#include "common/cmnlib/tests/ExpectAssert.h"
#include "common/stllib/stl_ListC.h"
#include "common/stllib/stl_ListIteratorI.h"
#include "common/stllib/stl_PointerCopyMemoryManagerC.h"
#include "common/stllib/stl_StringCMemoryManagerC.h"
#include "common/stllib/tests/StlTestSupport.h"
#include "common/string/api/StringC.h"
#include "common/testsupport/SlotIndex.h"

using testsupport::vtableSlot;

namespace {

using stltest::CountingManagerC;
using stltest::CountsT;
using stltest::IntListC;
using stltest::intsOf;
using stltest::itemsOf;

TEST(StlListTest, SlotOrdersAndNodeLayout) {
    // Slots 0 and 1 are the destructor's.
    EXPECT_EQ(2, vtableSlot(&stl_ListC::Compare));
    EXPECT_EQ(2, vtableSlot(&stl_ObjectMemoryManagerI::Allocate));
    EXPECT_EQ(3, vtableSlot(&stl_ObjectMemoryManagerI::Deallocate));
    EXPECT_EQ(4, vtableSlot(&stl_ObjectMemoryManagerI::Clone));
    EXPECT_EQ(2, vtableSlot(&stl_ListIteratorI::First));
    EXPECT_EQ(3, vtableSlot(&stl_ListIteratorI::Next));
    EXPECT_EQ(4, vtableSlot(&stl_ListIteratorI::SafeNext));
    static_assert(offsetof(stl_ListItemS, pItem) == 0, "node layout");
    static_assert(offsetof(stl_ListItemS, pPrev) == 8, "node layout");
    static_assert(offsetof(stl_ListItemS, pNext) == 16, "node layout");
    static_assert(offsetof(stl_ListItemS, pKey) == 24, "node layout");
}

TEST(StlListTest, SortedUniqueByAddress) {
    char cells[6];
    stl_ListC list(nullptr, nullptr, 1, 1);
    for (int i : {3, 0, 5, 1, 4, 2}) EXPECT_TRUE(list.insert(&cells[i]));
    EXPECT_FALSE(list.insert(&cells[4]));  // stored once
    EXPECT_FALSE(list.insert(nullptr));
    ASSERT_EQ(6, list.size());
    for (int i = 0; i < 6; ++i) EXPECT_EQ(&cells[i], list[i]);
    EXPECT_EQ(nullptr, list[-1]);
    EXPECT_EQ(nullptr, list[6]);
}

TEST(StlListTest, InsertionRules) {
    struct CaseT {
        BooleanT m_sorted;
        BooleanT m_unique;
        std::vector<int> m_values;  // in insertion order, by value
        std::vector<int> m_order;   // stored, as indexes into m_values
    };
    const CaseT cases[] = {
        {0, 0, {3, 1, 3, 2}, {0, 1, 2, 3}}, {0, 1, {3, 1, 3, 2}, {0, 1, 3}},
        {1, 0, {3, 1, 3, 2}, {1, 3, 2, 0}},  // a new item goes before its equals
        {1, 1, {3, 1, 3, 2}, {1, 3, 0}},    {1, 0, {}, {}},
    };
    for (const CaseT& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.m_sorted) << int(c.m_unique));
        std::vector<int> values = c.m_values;
        IntListC list(nullptr, c.m_sorted, c.m_unique);
        for (int& v : values) list.insert(&v);
        std::vector<void*> expected;
        for (int i : c.m_order) expected.push_back(&values[i]);
        EXPECT_EQ(expected, itemsOf(list));
        EXPECT_EQ(int(expected.size()), list.size());
    }
}

TEST(StlListTest, EraseReleasesThroughTheManager) {
    CountsT counts;
    {
        IntListC list(new CountingManagerC(counts), 0, 0);
        for (int v : {1, 2, 3, 2}) list.insert(new int(v));
        int two = 2;
        list.erase(&two);  // the first equal item
        EXPECT_EQ((std::vector<int>{1, 3, 2}), intsOf(list));
        int absent = 9;
        list.erase(&absent);
        EXPECT_EQ(1, counts.m_deallocated);
        list.clear();
        EXPECT_EQ(4, counts.m_deallocated);
        EXPECT_EQ(0, list.size());
        EXPECT_EQ(nullptr, list.begin());
        EXPECT_EQ(nullptr, list.rbegin());
        list.insert(new int(5));
    }
    EXPECT_EQ(5, counts.m_deallocated);
    EXPECT_EQ(0, counts.m_managers);
}

TEST(StlListTest, EraseRange) {
    struct CaseT {
        const char* m_name;
        int m_first;  // node index, -1 null, 9 a node of another list
        int m_last;
        std::vector<int> m_rest;
    };
    const CaseT cases[] = {
        {"middle", 1, 3, {0, 3, 4}},
        {"from the head", 0, 4, {4}},
        {"one node", 2, 3, {0, 1, 3, 4}},
        {"same node", 2, 2, {0, 1, 2, 3, 4}},
        {"last before first", 3, 1, {0, 1, 2, 3, 4}},
        {"last not in the list", 1, 9, {0, 1, 2, 3, 4}},
        {"first not in the list", 9, 3, {0, 1, 2, 3, 4}},
        {"last null", 1, -1, {0, 1, 2, 3, 4}},
        {"first null", -1, 3, {0, 1, 2, 3, 4}},
    };
    for (const CaseT& c : cases) {
        SCOPED_TRACE(c.m_name);
        CountsT counts;
        IntListC list(new CountingManagerC(counts), 0, 0);
        IntListC other(nullptr, 0, 0);
        int stray = 7;
        other.insert(&stray);
        for (int v = 0; v < 5; ++v) list.insert(new int(v));
        std::vector<stl_ListItemS*> nodes;
        for (stl_ListItemS* p = list.begin(); p != nullptr; p = p->pNext) nodes.push_back(p);
        auto node = [&](int i) { return i < 0 ? nullptr : i == 9 ? other.begin() : nodes[i]; };
        list.erase(node(c.m_first), node(c.m_last));
        EXPECT_EQ(c.m_rest, intsOf(list));
        EXPECT_EQ(int(5 - c.m_rest.size()), counts.m_deallocated);
        EXPECT_EQ(1, other.size());
    }
}

TEST(StlListTest, SafeNextSurvivesRemovingTheCurrentNode) {
    std::vector<int> values = {0, 1, 2, 3, 4, 5};
    IntListC list(nullptr, 0, 0);
    for (int& v : values) list.insert(&v);
    std::vector<int> visited;
    for (stl_iterator it(&list); !it.IsDone(); it.SafeNext()) {
        int v = *static_cast<int*>(it.CurrentItem());
        visited.push_back(v);
        if (v % 2 == 0) list.erase(it.CurrentItem());
    }
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 4, 5}), visited);
    EXPECT_EQ((std::vector<int>{1, 3, 5}), intsOf(list));

    std::vector<int> backwards;
    for (stl_reverse_iterator it(&list); !it.IsDone(); it.SafeNext()) {
        backwards.push_back(*static_cast<int*>(it.CurrentItem()));
        list.erase(it.CurrentItem());
    }
    EXPECT_EQ((std::vector<int>{5, 3, 1}), backwards);
    EXPECT_EQ(0, list.size());
}

TEST(StlListTest, IteratorOperations) {
    char cells[3];
    stl_ListC list;
    for (char& c : cells) list.insert(&c);
    stl_iterator it(&list);
    EXPECT_TRUE(it == list.begin());
    EXPECT_EQ(&cells[1], ++it);
    stl_iterator copy = it;
    EXPECT_EQ(&cells[1], copy.CurrentItem());
    EXPECT_EQ(&cells[2], ++it);
    EXPECT_EQ(nullptr, ++it);
    EXPECT_TRUE(it.IsDone());
    EXPECT_TRUE(it == list.end());
    EXPECT_EQ(nullptr, it.CurrentItem());
    it.First();
    EXPECT_EQ(&cells[0], it.CurrentItem());
    it.Set(list.rbegin());
    EXPECT_EQ(&cells[2], it.CurrentItem());
    it.Set(nullptr);
    EXPECT_TRUE(it.IsDone());

    stl_reverse_iterator rit(&list);
    EXPECT_EQ(&cells[2], rit.CurrentItem());
    EXPECT_EQ(&cells[1], ++rit);
    EXPECT_TRUE(rit != list.rbegin());

    stl_iterator unbound;
    EXPECT_TRUE(unbound.IsDone());
    unbound.First();
    EXPECT_TRUE(unbound.IsDone());
    stl_ListC empty;
    EXPECT_TRUE(stl_iterator(&empty).IsDone());
    EXPECT_TRUE(stl_reverse_iterator(&empty).IsDone());
}

TEST(StlListTest, CopiesOwnNewStrings) {
    stl_ListC* source = new stl_ListC(new stl_StringCMemoryManagerC(), nullptr, 0, 0);
    for (const char* text : {"one", "two", "three"}) {
        source->insert(new StringC(text, StringC::CC_UTF8));
    }
    stl_ListC* copy = new stl_ListC(*source);
    ASSERT_EQ(3, copy->size());
    for (int i = 0; i < 3; ++i) {
        EXPECT_NE((*source)[i], (*copy)[i]);
        EXPECT_TRUE(*static_cast<StringC*>((*source)[i]) == *static_cast<StringC*>((*copy)[i]));
    }
    delete source;  // the copy stays intact
    EXPECT_TRUE(*static_cast<StringC*>((*copy)[2]) == StringC("three", StringC::CC_UTF8));
    stl_ListC assigned(new stl_StringCMemoryManagerC(), nullptr, 1, 1);
    assigned.insert(new StringC("old", StringC::CC_UTF8));
    assigned = *copy;
    delete copy;
    ASSERT_EQ(3, assigned.size());
    EXPECT_TRUE(*static_cast<StringC*>(assigned[0]) == StringC("one", StringC::CC_UTF8));
    const auto& same = assigned;
    assigned = same;  // self-assignment
    EXPECT_EQ(3, assigned.size());
}

TEST(StlListTest, CopyAndAssignmentCloneManagersAndFlags) {
    CountsT counts;
    {
        IntListC source(new CountingManagerC(counts), 1, 1);
        for (int v : {2, 1}) source.insert(new int(v));
        IntListC target(new CountingManagerC(counts), 0, 0);
        target.insert(new int(9));
        target = source;  // releases 9 and its manager, clones the source's
        EXPECT_EQ(1, counts.m_deallocated);
        EXPECT_EQ(2, counts.m_allocated);
        EXPECT_EQ(2, counts.m_managers);  // one per list for items; keys use pointer copies
        EXPECT_EQ((std::vector<int>{1, 2}), intsOf(target));
        int* duplicate = new int(2);
        EXPECT_FALSE(target.insert(duplicate));  // unique came along; the caller keeps it
        delete duplicate;
        target.insert(new int(0));  // and sorted
        EXPECT_EQ((std::vector<int>{0, 1, 2}), intsOf(target));
        IntListC copy(target);
        EXPECT_EQ((std::vector<int>{0, 1, 2}), intsOf(copy));
        EXPECT_EQ(5, counts.m_allocated);
        EXPECT_EQ(3, counts.m_managers);
    }
    EXPECT_EQ(0, counts.m_managers);
    // 9 on assignment, then the 2 items of the source and 3 of each other list.
    EXPECT_EQ(9, counts.m_deallocated);
}

class NoCloneManagerC : public stl_PointerCopyMemoryManagerC {
  public:
    stl_ObjectMemoryManagerI* Clone() override { return nullptr; }
};

TEST(StlListTest, AManagerThatCannotCloneIsABrokenInvariant) {
    cmntest::AssertRunT run = cmntest::runContinuingAssert([] {
        char cell;
        stl_ListC source(new NoCloneManagerC(), new NoCloneManagerC(), 0, 0);
        source.insert(&cell);
        stl_ListC copy(source);
        return copy.size() == 1 && copy[0] == &cell ? 7 : 8;
    });
    EXPECT_EQ(7, run.m_answer);
    EXPECT_NE(std::string::npos, run.m_log.find("m_ItemMan != 0"));
    EXPECT_NE(std::string::npos, run.m_log.find("m_KeyMan != 0"));
}

}  // namespace
