// The circular item list with its built-in iterator.
#include <gtest/gtest.h>

#include <new>
#include <vector>

#include "common/cmnlib/ListC.h"

namespace {

std::vector<void*> items(ListC& list) {
    std::vector<void*> out;
    list.ResetIterator();
    for (void* item = list(); item != nullptr; item = list()) out.push_back(item);
    return out;
}

int g_cells[8];
void* a = &g_cells[0];
void* b = &g_cells[1];
void* c = &g_cells[2];
void* d = &g_cells[3];
void* x = &g_cells[4];

TEST(ListCTest, AddPushPopRemove) {
    ListC list;
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(nullptr, list.Car());
    EXPECT_EQ(nullptr, list.Pop());
    list.Add(a, nullptr, ITEM_NON_DELETABLE);
    list.Add(b, nullptr, ITEM_NON_DELETABLE);
    list.Push(c);
    EXPECT_EQ((std::vector<void*>{c, a, b}), items(list));
    EXPECT_EQ(c, list.Pop());
    list.Remove(b);
    EXPECT_EQ((std::vector<void*>{a}), items(list));
    list.Add(d, x, ITEM_NON_DELETABLE);  // x absent: nothing added
    EXPECT_EQ((std::vector<void*>{a}), items(list));
    // a is head and tail: appending goes after it, pushing before it.
    list.Add(b, nullptr, ITEM_NON_DELETABLE);
    list.Push(c);
    EXPECT_EQ((std::vector<void*>{c, a, b}), items(list));
}

TEST(ListCTest, AddBeforeAnElement) {
    struct CaseT {
        void* m_before;
        std::vector<void*> m_result;
    };
    const CaseT cases[] = {
        {a, {d, a, b, c}},       {b, {a, d, b, c}}, {c, {a, b, d, c}},
        {nullptr, {a, b, c, d}}, {x, {a, b, c}},
    };
    for (const CaseT& t : cases) {
        ListC list;
        list.Add(a, nullptr, ITEM_NON_DELETABLE);
        list.Add(b, nullptr, ITEM_NON_DELETABLE);
        list.Add(c, nullptr, ITEM_NON_DELETABLE);
        list.Add(d, t.m_before, ITEM_NON_DELETABLE);
        EXPECT_EQ(t.m_result, items(list));
        EXPECT_EQ(t.m_result.front(), list.Car());
    }
    ListC empty;
    empty.Add(a, x, ITEM_NON_DELETABLE);  // an empty list takes it whatever before is
    EXPECT_EQ((std::vector<void*>{a}), items(empty));
}

TEST(ListCTest, RemoveKeepsHeadAndTail) {
    struct CaseT {
        void* m_removed;
        std::vector<void*> m_result;
    };
    const CaseT cases[] = {
        {a, {b, c}}, {b, {a, c}}, {c, {a, b}}, {x, {a, b, c}}, {nullptr, {a, b, c}},
    };
    for (const CaseT& t : cases) {
        ListC list;
        list.Add(a, nullptr, ITEM_NON_DELETABLE);
        list.Add(b, nullptr, ITEM_NON_DELETABLE);
        list.Add(c, nullptr, ITEM_NON_DELETABLE);
        list.Remove(t.m_removed);
        EXPECT_EQ(t.m_result, items(list));
        list.Add(d, nullptr, ITEM_NON_DELETABLE);  // the tail is still right
        std::vector<void*> appended = t.m_result;
        appended.push_back(d);
        EXPECT_EQ(appended, items(list));
    }
}

TEST(ListCTest, RemovingTheIteratorsElementMovesTheIteratorOn) {
    ListC list;
    list.Add(a, nullptr, ITEM_NON_DELETABLE);
    list.Add(b, nullptr, ITEM_NON_DELETABLE);
    list.Add(c, nullptr, ITEM_NON_DELETABLE);
    list.ResetIterator();
    EXPECT_EQ(a, list());
    list.Remove(b);  // the element the iterator stands on
    EXPECT_EQ(c, list());
    EXPECT_EQ(nullptr, list());
    list.ResetIterator();
    list.Remove(a);
    list.Remove(c);
    EXPECT_EQ(nullptr, list());
}

TEST(ListCTest, CopyHoldsTheSamePointersUpToANullItem) {
    ListC source;
    int* owned = new int(5);
    source.Add(a, nullptr, ITEM_NON_DELETABLE);
    source.Add(owned, nullptr, ITEM_DELETABLE);
    source.Add(nullptr, nullptr, ITEM_NON_DELETABLE);
    source.Add(c, nullptr, ITEM_NON_DELETABLE);
    {
        ListC copy(source);
        EXPECT_EQ((std::vector<void*>{a, owned}), items(copy));
    }  // the copy frees nothing: owned is still the source's
    EXPECT_EQ(5, *owned);
}

TEST(ListCTest, DestructionFreesOnlyDeletableItems) {
    // Leak and double-free checks come from the sanitizers.
    int kept = 3;
    {
        ListC list;
        list.Add(new int(1), nullptr, ITEM_DELETABLE);
        list.Add(&kept, nullptr, ITEM_NON_DELETABLE);
        list.Add(::operator new(16), nullptr, ITEM_DELETABLE);
        list.Push(&kept);
    }
    EXPECT_EQ(3, kept);
    ListC empty;  // destroying an empty list is fine
}

}  // namespace
