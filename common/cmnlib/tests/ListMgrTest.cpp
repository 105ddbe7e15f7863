// Intrusive lists threaded through a next pointer at an offset.
#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

#include "common/cmnlib/listmgr.h"
#include "common/cmnlib/tests/ExpectAssert.h"

namespace {

struct NodeT {
    int m_value;
    NodeT* m_next;
};

const int c_offs = static_cast<int>(offsetof(NodeT, m_next));

std::vector<int> values(void* list) {
    std::vector<int> out;
    for (void* p = list; p != nullptr; p = ListNodeNext(p, c_offs)) {
        out.push_back(static_cast<NodeT*>(p)->m_value);
    }
    return out;
}

class ListMgrTest : public ::testing::Test {
  protected:
    NodeT m_nodes[4] = {{1, nullptr}, {2, nullptr}, {3, nullptr}, {4, nullptr}};
    void* makeList() {  // 1, 2, 3
        void* list = ListAppend(nullptr, &m_nodes[0], c_offs);
        list = ListAppend(list, &m_nodes[1], c_offs);
        return ListAppend(list, &m_nodes[2], c_offs);
    }
};

TEST_F(ListMgrTest, InsertAppendAndTheSentinel) {
    void* list = ListAppend(nullptr, &m_nodes[1], c_offs);
    EXPECT_EQ(&m_nodes[1], list);
    EXPECT_EQ(Nil, m_nodes[1].m_next);  // the last node points to the sentinel
    EXPECT_EQ(nullptr, ListNodeNext(&m_nodes[1], c_offs));
    list = ListInsert(list, &m_nodes[0], c_offs);
    list = ListAppend(list, &m_nodes[2], c_offs);
    EXPECT_EQ(&m_nodes[0], list);
    EXPECT_EQ((std::vector<int>{1, 2, 3}), values(list));
    EXPECT_EQ(nullptr, ListNext(Nil));
    EXPECT_EQ(&m_nodes[3], ListNext(&m_nodes[3]));
    EXPECT_EQ(&m_nodes[3], ListInsert(nullptr, &m_nodes[3], c_offs));
    EXPECT_EQ(Nil, m_nodes[3].m_next);
}

TEST_F(ListMgrTest, Membership) {
    void* list = makeList();
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(ListInList(list, &m_nodes[i], c_offs));
        EXPECT_TRUE(ListInSomeList(&m_nodes[i], c_offs));
    }
    EXPECT_FALSE(ListInList(list, &m_nodes[3], c_offs));
    EXPECT_FALSE(ListInSomeList(&m_nodes[3], c_offs));
    EXPECT_FALSE(ListInList(nullptr, &m_nodes[0], c_offs));
}

TEST_F(ListMgrTest, Remove) {
    struct CaseT {
        int m_removed;  // index into m_nodes
        int m_head;     // index of the expected head, -1 for none
        std::vector<int> m_rest;
    };
    const CaseT cases[] = {
        {0, 1, {2, 3}},
        {1, 0, {1, 3}},
        {2, 0, {1, 2}},
        {3, 0, {1, 2, 3}},
    };
    for (const CaseT& t : cases) {
        SCOPED_TRACE(t.m_removed);
        for (NodeT& n : m_nodes) n.m_next = nullptr;
        void* list = makeList();
        void* head = ListRemove(list, &m_nodes[t.m_removed], c_offs);
        EXPECT_EQ(&m_nodes[t.m_head], head);
        EXPECT_EQ(t.m_rest, values(head));
        EXPECT_FALSE(ListInSomeList(&m_nodes[t.m_removed], c_offs));
        // The node can go into a list again.
        EXPECT_EQ(&m_nodes[t.m_removed], ListInsert(nullptr, &m_nodes[t.m_removed], c_offs));
    }
    // Removing the only node leaves no list.
    for (NodeT& n : m_nodes) n.m_next = nullptr;
    void* single = ListAppend(nullptr, &m_nodes[0], c_offs);
    EXPECT_EQ(nullptr, ListRemove(single, &m_nodes[0], c_offs));
    EXPECT_EQ(nullptr, ListRemove(nullptr, &m_nodes[0], c_offs));
}

TEST_F(ListMgrTest, LinkingALinkedNodeIsABrokenInvariant) {
    cmntest::AssertRunT run = cmntest::runContinuingAssert([this] {
        void* list = makeList();
        void* inserted = ListInsert(list, &m_nodes[1], c_offs);
        void* appended = ListAppend(list, &m_nodes[2], c_offs);
        // Both calls return the list unchanged.
        return inserted == list && appended == list && values(list) == std::vector<int>{1, 2, 3}
                   ? 7
                   : 8;
    });
    EXPECT_TRUE(run.m_exited);
    EXPECT_EQ(7, run.m_answer);
    EXPECT_NE(std::string::npos,
              run.m_log.find("Assertion (!ListInSomeList(node, offs_next)) failed"));
}

}  // namespace
