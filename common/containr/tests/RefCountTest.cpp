#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <thread>
#include <vector>

#include "common/containr/AtomicM.h"
#include "common/containr/RefCountC.h"
#include "common/containr/RefCountI.h"
#include "common/containr/RefM.h"
#include "common/testsupport/LayoutCheck.h"
#include "common/testsupport/SlotIndex.h"

using testsupport::vtableSlot;

static_assert(sizeof(AtomicM<int>) == sizeof(void*), "one machine word");
static_assert(sizeof(AtomicM<bool>) == sizeof(void*), "one machine word");
static_assert(sizeof(AtomicM<unsigned char>) == sizeof(void*), "one machine word");
static_assert(sizeof(AtomicM<void*>) == sizeof(void*), "one machine word");
static_assert(FIELD_OFFSET(RefCountC, ref_count) == sizeof(void*), "count follows the vptr");
static_assert(sizeof(RefCountC) == 2 * sizeof(void*), "vptr and one word");
static_assert(sizeof(RefM<RefCountC>) == sizeof(void*), "one pointer");

namespace {

// Counts destructions so tests can see when the last reference went.
class TrackedC : public RefCountC {
public:
    explicit TrackedC(int* deaths) : m_deaths(deaths) {}
    ~TrackedC() override { ++*m_deaths; }
    virtual int probe() { return 0; }

private:
    int* m_deaths;
};

TEST(AtomicM, ConstructionClearsTheWholeWord) {
    AtomicM<unsigned char> a(0x5A);
    EXPECT_EQ(0x5A, static_cast<unsigned char>(a));
    EXPECT_EQ(reinterpret_cast<void*>(0x5A), a.st.val);
    AtomicM<bool> b(true);
    EXPECT_TRUE(static_cast<bool>(b));
}

TEST(AtomicM, ChangesReturnTheDocumentedValues) {
    AtomicM<long> a(5);
    EXPECT_EQ(5, a.exchange(7));
    EXPECT_EQ(8, a.incr());
    EXPECT_EQ(7, a.decr());
    EXPECT_EQ(7, a.exchangeCmp(9, 3));  // no match: unchanged
    EXPECT_EQ(7, static_cast<long>(a));
    EXPECT_EQ(7, a.exchangeCmp(9, 7));  // match: stored
    EXPECT_EQ(9, static_cast<long>(a));
    a.zero();
    EXPECT_EQ(0, static_cast<long>(a));
    int x = 0;
    AtomicM<int*> p(&x);
    EXPECT_EQ(&x, p.exchange(nullptr));
    EXPECT_EQ(nullptr, static_cast<int*>(p));
}

TEST(AtomicM, CopiesTakeTheValue) {
    AtomicM<int> a(4);
    AtomicM<int> b(a);
    b.incr();
    EXPECT_EQ(4, static_cast<int>(a));
    a = b;
    EXPECT_EQ(5, static_cast<int>(a));
}

TEST(AtomicM, ConcurrentIncrementsAndDecrementsAreNotLost) {
    AtomicM<int> counter(0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&counter, t] {
            for (int i = 0; i < 20000; ++i) {
                if (t % 2 == 0) {
                    counter.incr();
                } else {
                    counter.incr();
                    counter.decr();
                }
            }
        });
    }
    for (auto& th : threads) th.join();
    EXPECT_EQ(4 * 20000, static_cast<int>(counter));
}

TEST(RefCountC, SlotOrder) {
    EXPECT_EQ(0, vtableSlot(&RefCountI::AddRef));
    EXPECT_EQ(1, vtableSlot(&RefCountI::Release));
    EXPECT_EQ(0, vtableSlot(&RefCountC::AddRef));
    EXPECT_EQ(1, vtableSlot(&RefCountC::Release));
    // The destructor takes slots 2 and 3 (complete and deleting), so the
    // first new virtual of a subclass lands in slot 4.
    EXPECT_EQ(4, vtableSlot(&TrackedC::probe));
}

TEST(RefCountC, LifetimeFollowsHandles) {
    int deaths = 0;
    auto* obj = new TrackedC(&deaths);
    EXPECT_EQ(0, obj->GetRefCount());
    {
        RefM<TrackedC> h(obj);
        EXPECT_EQ(1, obj->GetRefCount());
        RefM<TrackedC> copy(h);
        EXPECT_EQ(2, obj->GetRefCount());
        const RefM<TrackedC>& same = h;
        h = same;  // self-assignment keeps the count
        EXPECT_EQ(2, obj->GetRefCount());
        copy = nullptr;
        EXPECT_EQ(1, obj->GetRefCount());
        EXPECT_FALSE(copy);
        EXPECT_TRUE(h);
        EXPECT_EQ(obj, h.obj());
        EXPECT_EQ(obj, h.GetObject());
        EXPECT_EQ(obj, &*h);
        EXPECT_EQ(0, h->probe());
    }
    EXPECT_EQ(1, deaths);
}

// Threads copy and drop handles to one object, each ending with its own
// last handle gone in turn: the object dies once, after the last of them.
TEST(RefCountC, ConcurrentHandlesDestroyOnceAfterTheLast) {
    for (int round = 0; round < 20; ++round) {
        std::atomic<int> deaths{0};
        class SharedC : public RefCountC {
        public:
            explicit SharedC(std::atomic<int>* d) : m_d(d) {}
            ~SharedC() override { ++*m_d; }
            std::atomic<int>* m_d;
        };
        RefM<SharedC> first(new SharedC(&deaths));
        std::atomic<bool> deadWhileHeld{false};
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t) {
            threads.emplace_back([held = first, &deaths, &deadWhileHeld] {
                for (int i = 0; i < 2000; ++i) {
                    RefM<SharedC> copy(held);
                    RefM<SharedC> again(copy);
                    if (deaths.load() != 0) deadWhileHeld = true;
                }
            });
        }
        first = nullptr;
        for (std::thread& t : threads) t.join();
        EXPECT_FALSE(deadWhileHeld.load()) << round;
        EXPECT_EQ(1, deaths.load()) << round;
    }
}

TEST(RefCountC, AssignmentMovesReferences) {
    int deaths = 0;
    auto* a = new TrackedC(&deaths);
    auto* b = new TrackedC(&deaths);
    RefM<TrackedC> ha(a);
    RefM<TrackedC> hb(b);
    ha = hb;  // a loses its only reference
    EXPECT_EQ(1, deaths);
    EXPECT_EQ(2, b->GetRefCount());
    RefM<TrackedC> empty;
    EXPECT_EQ(nullptr, empty.obj());
    hb = empty;
    EXPECT_EQ(1, b->GetRefCount());
}

TEST(RefCountC, CopyOfObjectStartsUnreferenced) {
    int deaths = 0;
    RefM<TrackedC> h(new TrackedC(&deaths));
    auto* copy = new TrackedC(*h);
    EXPECT_EQ(0, copy->GetRefCount());
    RefM<TrackedC> hc(copy);
    EXPECT_EQ(1, h->GetRefCount());
}

// A handle made from a temporary takes its reference over: the count does not
// move and the temporary is left empty.
TEST(RefM, MovingTakesTheReferenceOver) {
    int deaths = 0;
    RefM<TrackedC> first(new TrackedC(&deaths));
    TrackedC* object = first.obj();
    RefM<TrackedC> second(static_cast<RefM<TrackedC>&&>(first));
    EXPECT_EQ(nullptr, first.obj());
    EXPECT_EQ(object, second.obj());
    EXPECT_EQ(1, object->GetRefCount());
    RefM<TrackedC> third(static_cast<RefM<TrackedC>&&>(first));  // an empty handle moves as empty
    EXPECT_FALSE(third);
    {
        const RefM<TrackedC> last(static_cast<RefM<TrackedC>&&>(second));
        EXPECT_EQ(1, object->GetRefCount());
    }
    EXPECT_EQ(1, deaths);
}

TEST(AtomicM, StoreUnsharedSetsTheValue) {
    AtomicM<long> a(5);
    a.storeUnshared(-3);
    EXPECT_EQ(-3, static_cast<long>(a));
}

TEST(RefM, ConcurrentCopiesKeepTheCountRight) {
    int deaths = 0;
    RefM<TrackedC> shared(new TrackedC(&deaths));
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&shared] {
            for (int i = 0; i < 10000; ++i) {
                RefM<TrackedC> local(shared);
                RefM<TrackedC> other;
                other = local;
            }
        });
    }
    for (auto& th : threads) th.join();
    EXPECT_EQ(1, shared->GetRefCount());
    shared = nullptr;
    EXPECT_EQ(1, deaths);
}

}  // namespace
