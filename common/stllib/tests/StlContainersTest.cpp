// Maps, vectors and stacks over the stl_ list.
#include <gtest/gtest.h>

#include <vector>

#include "common/cmnlib/tests/ExpectAssert.h"
#include "common/stllib/stl_ListIteratorI.h"
#include "common/stllib/stl_MapC.h"
#include "common/stllib/stl_StackC.h"
#include "common/stllib/stl_VectorC.h"
#include "common/stllib/tests/StlTestSupport.h"

namespace {

using stltest::CountingManagerC;
using stltest::CountsT;
using stltest::IntMapC;
using stltest::intsOf;
using stltest::itemsOf;

TEST(StlMapTest, SortedByKeyWithUniqueKeys) {
    CountsT items;
    CountsT keys;
    {
        IntMapC map(new CountingManagerC(items), new CountingManagerC(keys));
        for (int k : {5, 1, 3}) EXPECT_TRUE(map.insert(new int(k), new int(k * 10)));
        int* dup_key = new int(3);
        int* dup_item = new int(99);
        EXPECT_FALSE(map.insert(dup_key, dup_item));  // the caller keeps both
        delete dup_key;
        delete dup_item;
        int* lone_key = new int(4);
        EXPECT_FALSE(map.insert(lone_key, nullptr));
        delete lone_key;
        EXPECT_EQ((std::vector<int>{1, 3, 5}), intsOf(map, true));
        EXPECT_EQ((std::vector<int>{10, 30, 50}), intsOf(map));
        int three = 3;
        map.erase(&three);
        EXPECT_EQ((std::vector<int>{1, 5}), intsOf(map, true));
        EXPECT_EQ(1, items.m_deallocated);
        EXPECT_EQ(1, keys.m_deallocated);
    }
    EXPECT_EQ(3, items.m_deallocated);
    EXPECT_EQ(3, keys.m_deallocated);
}

TEST(StlMapTest, CopyKeepsTheOrderAndOwnsItsEntries) {
    CountsT items;
    CountsT keys;
    IntMapC* source = new IntMapC(new CountingManagerC(items), new CountingManagerC(keys));
    for (int k : {4, 2, 8, 6}) source->insert(new int(k), new int(-k));
    IntMapC copy(*source);
    delete source;
    EXPECT_EQ((std::vector<int>{2, 4, 6, 8}), intsOf(copy, true));
    EXPECT_EQ((std::vector<int>{-2, -4, -6, -8}), intsOf(copy));
    // Still sorted and unique for later inserts.
    copy.insert(new int(5), new int(-5));
    int* dup = new int(6);
    EXPECT_FALSE(copy.insert(dup, dup));
    delete dup;
    EXPECT_EQ((std::vector<int>{2, 4, 5, 6, 8}), intsOf(copy, true));
    EXPECT_EQ(4, items.m_allocated);
    EXPECT_EQ(4, keys.m_allocated);
}

TEST(StlMapTest, TheBaseCompareKeepsReverseInsertionOrder) {
    char keys[3];
    char values[3];
    stl_MapC map(nullptr, nullptr);
    for (int i = 0; i < 3; ++i) map.insert(&keys[i], &values[i]);
    map.insert(&keys[0], &values[0]);  // never found, so stored again
    EXPECT_EQ((std::vector<void*>{&values[0], &values[2], &values[1], &values[0]}), itemsOf(map));
    map.erase(static_cast<void*>(&keys[1]));  // never found: nothing removed
    EXPECT_EQ(4, map.size());
    EXPECT_FALSE(map.insert(&keys[1], nullptr));
}

TEST(StlVectorTest, PushBackAndInsertBeforeTheIterator) {
    std::vector<int> v = {0, 1, 2, 3, 4};
    stl_VectorC vector(nullptr);
    vector.push_back(&v[0]);
    vector.push_back(&v[2]);
    stl_iterator at(&vector);
    ++at;  // on v[2]
    vector.insert(at, &v[1]);
    vector.insert(stl_iterator(&vector), &v[3]);  // before the head
    stl_iterator done;
    vector.insert(done, &v[4]);  // at the tail
    EXPECT_EQ((std::vector<void*>{&v[3], &v[0], &v[1], &v[2], &v[4]}), itemsOf(vector));
    EXPECT_EQ(5, vector.size());
    EXPECT_EQ(&v[4], vector[4]);
    stl_VectorC copy(vector);
    EXPECT_EQ(itemsOf(vector), itemsOf(copy));
}

TEST(StlVectorTest, AnIteratorOfAnotherListIsABrokenInvariant) {
    cmntest::AssertRunT run = cmntest::runContinuingAssert([] {
        char a;
        char b;
        stl_VectorC one(nullptr);
        stl_VectorC two(nullptr);
        one.push_back(&a);
        two.insert(stl_iterator(&one), &b);
        return one.size() == 1 && two.size() == 0 ? 7 : 8;
    });
    EXPECT_EQ(7, run.m_answer);
    EXPECT_NE(std::string::npos, run.m_log.find("at.m_pList == this"));
}

TEST(StlStackTest, PushPopTop) {
    char a;
    char b;
    stl_StackC stack(nullptr);
    EXPECT_EQ(nullptr, stack.pop());
    EXPECT_EQ(nullptr, stack.top());
    stack.push(&a);
    stack.push(&b);
    EXPECT_EQ(&b, stack.top());
    EXPECT_EQ(&b, stack.pop());
    EXPECT_EQ(&a, stack.top());
    EXPECT_EQ(1, stack.size());
    EXPECT_EQ(&a, stack.pop());
    EXPECT_EQ(nullptr, stack.pop());
    EXPECT_EQ(0, stack.size());
}

TEST(StlStackTest, PopHandsTheItemToTheCaller) {
    CountsT counts;
    {
        stl_StackC stack(new CountingManagerC(counts));
        stack.push(new int(1));
        stack.push(new int(2));
        int* popped = static_cast<int*>(stack.pop());
        EXPECT_EQ(2, *popped);
        EXPECT_EQ(0, counts.m_deallocated);
        delete popped;
    }
    EXPECT_EQ(1, counts.m_deallocated);
}

}  // namespace
