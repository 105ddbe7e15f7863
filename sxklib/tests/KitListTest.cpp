// Kit lists, their iterator and the stack.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/testsupport/AssertChild.h"
#include "common/testsupport/LayoutCheck.h"
#include "common/testsupport/SlotTable.h"
#include "sxklib/sxk_ListIteratorC.h"
#include "sxklib/sxk_PointerListC.h"
#include "sxklib/sxk_StackC.h"
#include "sxklib/sxk_StringListC.h"

namespace {

static_assert(sizeof(sxk_ListElemS) == 2 * sizeof(void*), "item and next");
static_assert(sizeof(sxk_ListC) == 4 * sizeof(void*), "vptr, head, tail, two flags");
static_assert(sizeof(sxk_StackC) == 2 * sizeof(void*), "vptr, head");

std::vector<std::string> strings(sxk_ListC& list) {
    std::vector<std::string> out;
    for (sxk_ListIteratorC it(&list); !it.IsDone(); it.Next()) {
        out.push_back(static_cast<const char*>(it.CurrentItem()));
    }
    return out;
}

std::vector<void*> items(sxk_ListC& list) {
    std::vector<void*> out;
    for (sxk_ListIteratorC it(&list); !it.IsDone(); it.Next()) out.push_back(it.CurrentItem());
    return out;
}

TEST(KitListTest, SlotOrder) {
    const testsupport::SlotT slots[] = {SLOT(sxk_ListC, Compare)};
    testsupport::expectSlots(slots, 1, 2);  // after the two destructor slots
    EXPECT_EQ(2, testsupport::vtableSlot(&sxk_StringListC::Compare));
    EXPECT_EQ(2, testsupport::vtableSlot(&sxk_PointerListC::Compare));
}

TEST(KitListTest, StringListPlacement) {
    char b[] = "b", A[] = "A", a[] = "a", c[] = "c", a2[] = "a";
    struct CaseT {
        BooleanT m_sorted;
        BooleanT m_unique;
        std::vector<char*> m_add;
        std::vector<std::string> m_result;
    };
    const CaseT cases[] = {
        {true, true, {b, A, a}, {"A", "b"}},  // a equals A and is refused
        {true, false, {b, A, a}, {"a", "A", "b"}},  // the newest of equal items first
        {false, true, {b, A, a, c}, {"b", "A", "c"}},
        {false, false, {b, A, a, a2}, {"b", "A", "a", "a"}},
        {true, false, {c, b, a, nullptr}, {"a", "b", "c"}},  // null ignored
    };
    for (const CaseT& c : cases) {
        sxk_StringListC list(c.m_sorted, c.m_unique, false);
        for (char* s : c.m_add) list.Add(s);
        EXPECT_EQ(c.m_result, strings(list)) << int(c.m_sorted) << int(c.m_unique);
    }
}

TEST(KitListTest, NewestOfEqualItemsComesFirst) {
    char a1[] = "x", a2[] = "X", a3[] = "x";
    sxk_StringListC list(true, false, false);
    list.Add(a1);
    list.Add(a2);
    list.Add(a3);
    EXPECT_EQ((std::vector<void*>{a3, a2, a1}), items(list));
}

TEST(KitListTest, BaseListCallsEveryPairEqual) {
    int cells[3];
    sxk_ListC unique(false, true);
    for (int& c : cells) unique.Add(&c);
    EXPECT_EQ((std::vector<void*>{&cells[0]}), items(unique));
    sxk_ListC sorted(true, false);  // every item goes to the head
    for (int& c : cells) sorted.Add(&c);
    EXPECT_EQ((std::vector<void*>{&cells[2], &cells[1], &cells[0]}), items(sorted));
}

TEST(KitListTest, PointerListOrdersByAddress) {
    int cells[4];
    sxk_PointerListC list(true, true);
    for (int i : {2, 0, 3, 0, 1}) list.Add(&cells[i]);
    EXPECT_EQ((std::vector<void*>{&cells[0], &cells[1], &cells[2], &cells[3]}), items(list));
}

TEST(KitListTest, DeleteKeepsHeadAndTail) {
    int cells[4];
    for (int victim = 0; victim < 3; ++victim) {
        sxk_PointerListC list(false, false);
        for (int i = 0; i < 3; ++i) list.Add(&cells[i]);
        list.Delete(&cells[3]);  // not there: ignored
        list.Delete(&cells[victim]);
        list.Add(&cells[3]);  // appended after the (possibly new) tail
        std::vector<void*> expected;
        for (int i = 0; i < 4; ++i) {
            if (i != victim) expected.push_back(&cells[i]);
        }
        EXPECT_EQ(expected, items(list)) << victim;
    }
    sxk_PointerListC list(false, false);
    list.Add(&cells[0]);
    list.Delete(&cells[0]);
    EXPECT_TRUE(list.IsEmpty());
    list.Add(&cells[1]);
    EXPECT_EQ((std::vector<void*>{&cells[1]}), items(list));
}

TEST(KitListTest, DeleteMatchesThePointerNotTheText) {
    char x1[] = "x", x2[] = "x";
    sxk_StringListC list(false, false, false);
    list.Add(x1);
    list.Add(x2);
    list.Delete(x2);
    EXPECT_EQ((std::vector<void*>{x1}), items(list));
}

TEST(KitListTest, SafeNextAfterDeleteVisitsTheRestOnce) {
    int cells[5];
    sxk_PointerListC list(false, false);
    for (int& c : cells) list.Add(&c);
    std::vector<void*> seen;
    for (sxk_ListIteratorC it(&list); !it.IsDone(); it.SafeNext()) {
        void* item = it.CurrentItem();
        seen.push_back(item);
        if (item == &cells[1] || item == &cells[4]) list.Delete(item);
    }
    EXPECT_EQ(5u, seen.size());
    EXPECT_EQ((std::vector<void*>{&cells[0], &cells[2], &cells[3]}), items(list));
}

TEST(KitListTest, OwningStringListFreesItsStrings) {
    // Under ASan a missed delete[] is a leak and a double one a crash.
    sxk_StringListC list(true, true, true);
    for (const char* s : {"b", "a", "c"}) {
        char* copy = new char[2];
        std::strcpy(copy, s);
        list.Add(copy);
    }
    EXPECT_EQ((std::vector<std::string>{"a", "b", "c"}), strings(list));
}

TEST(KitStackTest, PushPopTop) {
    int cells[2];
    sxk_StackC stack;
    EXPECT_TRUE(stack.IsEmpty());
    EXPECT_EQ(nullptr, stack.Top());
    stack.Push(nullptr);
    EXPECT_TRUE(stack.IsEmpty());
    stack.Push(&cells[0]);
    stack.Push(&cells[1]);
    EXPECT_EQ(&cells[1], stack.Top());
    EXPECT_EQ(&cells[1], stack.Pop());
    EXPECT_EQ(&cells[0], stack.Pop());
    EXPECT_TRUE(stack.IsEmpty());
    stack.Push(&cells[0]);  // the destructor frees the element left
}

TEST(KitListTest, BrokenInvariants) {
    const testsupport::BrokenInvariantT cases[] = {
        {"m_prCurr != NULL",
         [] {
             sxk_ListC list(false, false);
             sxk_ListIteratorC it(&list);
             return it.CurrentItem() != nullptr ? 2 : 0;
         }},
        {"m_prHead != 0",
         [] {
             sxk_StackC stack;
             return stack.Pop() != nullptr ? 2 : 0;
         }},
    };
    testsupport::expectEachEndsTheProcess(cases);
}

}  // namespace
