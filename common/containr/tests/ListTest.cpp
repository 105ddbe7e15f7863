#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "common/containr/ListDoubleC.h"
#include "common/containr/ListLWC.h"
#include "common/containr/ListSingleC.h"
#include "common/containr/ListSingleUncountedC.h"
#include "common/testsupport/AssertChild.h"
#include "common/testsupport/LayoutCheck.h"
#include "common/testsupport/SlotIndex.h"

using testsupport::BrokenInvariantT;
using testsupport::expectEachEndsTheProcess;
using testsupport::logged;
using testsupport::runAsserting;
using testsupport::vtableSlot;

static_assert(sizeof(ListLWC) == sizeof(void*), "one word");
static_assert(FIELD_OFFSET(ListSingleUncountedC, list) == 8, "list follows the vptr");
static_assert(FIELD_OFFSET(ListSingleC, tail) == 16 && FIELD_OFFSET(ListSingleC, count) == 24,
              "tail, then count");
static_assert(sizeof(ListDoubleC) == 32, "no fields of its own");

namespace {

class SingleElemT : public ListElemI {
public:
    ListElemI** next_p() override { return &m_next; }
    ListElemI** prev_p() override { return nullptr; }
    virtual int probe() { return 0; }
    ListElemI* m_next = nullptr;
};

class DoubleElemT : public ListElemI {
public:
    ListElemI** next_p() override { return &m_next; }
    ListElemI** prev_p() override { return &m_prev; }
    ListElemI* m_next = nullptr;
    ListElemI* m_prev = nullptr;
};

class ListProbeC : public ListDoubleC {
public:
    virtual int probe() { return 0; }
};

// The elements of a list from its head.
std::vector<ListElemI*> order(const ListLWC& l) {
    std::vector<ListElemI*> v;
    for (ListElemI* p = l.Head(); p != nullptr; p = p->next()) v.push_back(p);
    return v;
}

// Checks that the previous slots mirror the next slots and tail is the last.
void expectDoublyConsistent(ListDoubleC& l) {
    ListElemI* before = nullptr;
    size_t n = 0;
    for (ListElemI* p = l.Head(); p != nullptr; p = p->next()) {
        EXPECT_EQ(before, l.prev(p));
        before = p;
        ++n;
    }
    EXPECT_EQ(before, l.Tail());
    EXPECT_EQ(n, l.size());
}

TEST(ListElemI, SlotOrder) {
    EXPECT_EQ(2, vtableSlot(&ListElemI::next_p));
    EXPECT_EQ(3, vtableSlot(&ListElemI::prev_p));
    EXPECT_EQ(4, vtableSlot(&ListElemI::dump));
    EXPECT_EQ(5, vtableSlot(&SingleElemT::probe));  // destructor holds 0 and 1
}

TEST(ListI, SlotOrder) {
    EXPECT_EQ(2, vtableSlot(&ListI::size));
    EXPECT_EQ(3, vtableSlot(&ListI::contains));
    EXPECT_EQ(4, vtableSlot(&ListI::append));
    EXPECT_EQ(5, vtableSlot(&ListI::prepend));
    EXPECT_EQ(6, vtableSlot(&ListI::remove));
    EXPECT_EQ(7, vtableSlot(&ListI::clear));
    EXPECT_EQ(8, vtableSlot(&ListI::getClosure));
    EXPECT_EQ(9, vtableSlot(&ListI::setClosure));
    // The concrete lists add no virtual operations.
    EXPECT_EQ(10, vtableSlot(&ListProbeC::probe));
}

TEST(ListElemI, MarkingKeepsTheClosure) {
    int x = 0;
    ListElemI* m = ListElemI::mark(&x);
    EXPECT_TRUE(ListElemI::isMarked(m));
    EXPECT_EQ(&x, ListElemI::unmark(m));
    EXPECT_EQ(nullptr, ListElemI::nullIfMarked(m));
    SingleElemT e;
    EXPECT_FALSE(ListElemI::isMarked(&e));
    EXPECT_EQ(&e, ListElemI::nullIfMarked(&e));
}

TEST(ListLWC, ClosureOfAnEmptyAndAFilledList) {
    int owner = 0;
    ListLWC self(nullptr);
    EXPECT_EQ(static_cast<void*>(&self.head), self.getClosure(nullptr));
    ListLWC l(&owner);
    EXPECT_TRUE(l.isEmpty());
    EXPECT_EQ(nullptr, l.Head());
    SingleElemT a, b;
    EXPECT_EQ(nullptr, a.getClosure());
    l.append(&a);
    l.append(&b);
    EXPECT_EQ(&owner, a.getClosure());
    EXPECT_EQ(&owner, b.getClosure());
    EXPECT_EQ(&owner, l.getClosure(nullptr));
    int other = 0;
    EXPECT_EQ(&owner, l.setClosure(&other, &a));
    EXPECT_EQ(&other, a.getClosure());
    EXPECT_EQ(&other, l.setClosure(&owner, nullptr));
    l.clear();
}

TEST(ListLWC, InsertionsAndRemovals) {
    ListLWC l(nullptr);
    SingleElemT a, b, c, d, stranger;
    l.append(&b);
    l.prepend(&a);
    l.insertAfter(&d, nullptr);  // at the end
    l.insertAfter(&c, &b);
    EXPECT_EQ((std::vector<ListElemI*>{&a, &b, &c, &d}), order(l));
    EXPECT_FALSE(l.remove(&stranger));  // in no list
    ListLWC other(nullptr);
    other.append(&stranger);
    EXPECT_FALSE(l.remove(&stranger));  // in another list
    EXPECT_TRUE(l.remove(&c));
    EXPECT_FALSE(c.inSomeList());
    EXPECT_EQ((std::vector<ListElemI*>{&a, &b, &d}), order(l));
    l.clear();
    for (SingleElemT* e : {&a, &b, &d}) EXPECT_FALSE(e->inSomeList());
    EXPECT_TRUE(l.isEmpty());
    other.clear();
}

TEST(ListLWC, AppendAllMovesEveryElement) {
    int owner = 0;
    ListLWC first(&owner), second(&owner), empty(&owner);
    SingleElemT a, b, c;
    first.append(&a);
    second.append(&b);
    second.append(&c);
    first.appendAll(&second);
    EXPECT_TRUE(second.isEmpty());
    EXPECT_EQ(&owner, second.getClosure(nullptr));
    EXPECT_EQ((std::vector<ListElemI*>{&a, &b, &c}), order(first));
    EXPECT_EQ(&owner, c.getClosure());
    first.appendAll(&empty);
    EXPECT_EQ(3u, order(first).size());
    EXPECT_TRUE(empty.isEmpty());
    empty.appendAll(&first);
    EXPECT_EQ((std::vector<ListElemI*>{&a, &b, &c}), order(empty));
    EXPECT_TRUE(first.isEmpty());
    empty.clear();
}

TEST(ListLWC, DumpFormat) {
    ListLWC l(nullptr);
    SingleElemT a;
    l.append(&a);
    char buf[256] = {0};
    FILE* f = fmemopen(buf, sizeof(buf) - 1, "w");
    ASSERT_NE(nullptr, f);
    l.dump(f);
    fclose(f);
    char expected[256];
    snprintf(expected, sizeof(expected), "list@%p: %p(n %p)\n", static_cast<void*>(&l),
             static_cast<void*>(&a), static_cast<void*>(a.nextVal()));
    EXPECT_STREQ(expected, buf);
    l.clear();

    DoubleElemT d;
    char dbuf[128] = {0};
    FILE* g = fmemopen(dbuf, sizeof(dbuf) - 1, "w");
    d.dump(g);
    fclose(g);
    snprintf(expected, sizeof(expected), "%p(n %p, p %p)", static_cast<void*>(&d),
             static_cast<void*>(nullptr), static_cast<void*>(nullptr));
    EXPECT_STREQ(expected, dbuf);
}

TEST(ListSingleUncountedC, WalksAndClosure) {
    ListSingleUncountedC l;
    EXPECT_EQ(static_cast<void*>(&l), l.getClosure(nullptr));
    SingleElemT a, b, c, x;
    l.append(&a);
    l.append(&c);
    l.insertAfter(&b, &a);
    EXPECT_EQ(3u, l.size());
    EXPECT_TRUE(l.contains(&b));
    EXPECT_FALSE(l.contains(&x));
    EXPECT_EQ(&a, l[0]);
    EXPECT_EQ(&c, l[2]);
    EXPECT_EQ(nullptr, l[3]);
    EXPECT_EQ(&l, b.getClosure());
    l.clear();
    EXPECT_TRUE(l.isEmpty());
    EXPECT_FALSE(a.inSomeList());
}

TEST(ListSingleC, TailAndCountFollowChanges) {
    ListSingleC l;
    SingleElemT a, b, c;
    EXPECT_EQ(nullptr, l.Tail());
    l.prepend(&b);
    EXPECT_EQ(&b, l.Tail());
    l.prepend(&a);
    l.insertAfter(&c, &b);  // after the tail
    EXPECT_EQ(&c, l.Tail());
    EXPECT_EQ(3u, l.size());
    EXPECT_TRUE(l.remove(&c));  // the tail: the one before becomes the tail
    EXPECT_EQ(&b, l.Tail());
    EXPECT_FALSE(l.remove(&c));
    EXPECT_EQ(2u, l.size());
    EXPECT_TRUE(l.remove(&a));
    EXPECT_EQ(&b, l.Tail());
    EXPECT_TRUE(l.remove(&b));  // the only one
    EXPECT_EQ(nullptr, l.Tail());
    EXPECT_EQ(0u, l.size());
    l.append(&a);
    l.insertAfter(&b, nullptr);
    EXPECT_EQ((std::vector<ListElemI*>{&a, &b}), order(l.list));
    EXPECT_EQ(&b, l.Tail());
    l.clear();
    EXPECT_EQ(0u, l.size());
    EXPECT_EQ(nullptr, l.Tail());
}

TEST(ListDoubleC, InsertionsKeepBothDirections) {
    ListDoubleC l;
    DoubleElemT a, b, c, d, e;
    l.insertBefore(&c, nullptr);  // first
    l.insertAfter(&e, nullptr);   // last
    l.prepend(&a);
    l.insertBefore(&b, &c);
    l.insertAfter(&d, &c);
    EXPECT_EQ((std::vector<ListElemI*>{&a, &b, &c, &d, &e}), order(l.list));
    expectDoublyConsistent(l);
    DoubleElemT f, g;
    l.insertBefore(&f, &a);  // new head through insertBefore
    l.append(&g);
    EXPECT_EQ(&f, l.Head());
    EXPECT_EQ(&g, l.Tail());
    expectDoublyConsistent(l);
    l.clear();
    EXPECT_EQ(0u, l.size());
}

TEST(ListDoubleC, RemovalFromEveryPosition) {
    for (size_t victim = 0; victim < 3; ++victim) {
        ListDoubleC l;
        DoubleElemT e[3];
        for (auto& x : e) l.append(&x);
        EXPECT_TRUE(l.remove(&e[victim]));
        EXPECT_EQ(nullptr, e[victim].m_next);
        EXPECT_EQ(nullptr, e[victim].m_prev);
        EXPECT_FALSE(l.remove(&e[victim]));
        expectDoublyConsistent(l);
        l.clear();
    }
    ListDoubleC one;
    DoubleElemT only;
    one.append(&only);
    EXPECT_TRUE(one.remove(&only));
    EXPECT_EQ(nullptr, one.Tail());
    EXPECT_TRUE(one.isEmpty());
}

TEST(ListAssertions, BrokenInvariantsEndTheProcess) {
    const BrokenInvariantT cases[] = {
        {"Element incorrectly initialized or already in another list",
         [] {
             // The process ends inside prepend, so nothing is unwound.
             ListLWC l(nullptr);
             SingleElemT a;
             l.append(&a);
             l.prepend(&a);
             return 0;
         }},
        {"List must be empty when deleted",
         [] {
             SingleElemT a;
             {
                 ListLWC l(nullptr);
                 l.append(&a);
             }
             return 0;
         }},
        {"Singly-linkable list element cannot be added to dobly-linked list",
         [] {
             ListDoubleC l;
             SingleElemT a;
             l.prepend(&a);
             return 0;
         }},
    };
    expectEachEndsTheProcess(cases);
}

TEST(ListAssertions, ContinuingLeavesTheListUnchanged) {
    auto run = runAsserting("ASSERT_CONTINUE", [] {
        ListSingleC l;
        ListSingleC other;
        SingleElemT a;
        other.append(&a);
        l.append(&a);
        int result = (l.size() == 0 && other.size() == 1 && a.getClosure() == &other) ? 0 : 2;
        other.clear();
        return result;
    });
    EXPECT_TRUE(run.exited);
    EXPECT_EQ(0, run.code);
    EXPECT_TRUE(logged(run, "Element incorrectly initialized or already in another list"));
}

}  // namespace
