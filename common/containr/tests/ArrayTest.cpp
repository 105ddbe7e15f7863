#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/containr/ArrayM.h"
#include "common/containr/BlobArrayC.h"
#include "common/containr/CompareM.h"
#include "common/containr/ObjArrayC.h"
#include "common/containr/RefCountC.h"
#include "common/containr/RefM.h"
#include "common/containr/StackM.h"
#include "common/testsupport/AssertChild.h"
#include "common/testsupport/LayoutCheck.h"
#include "common/testsupport/SlotIndex.h"

using testsupport::BrokenInvariantT;
using testsupport::expectEachEndsTheProcess;
using testsupport::logged;
using testsupport::runAsserting;
using testsupport::vtableSlot;

static_assert(FIELD_OFFSET(BlobArrayC, elem_size) == 8, "elem_size follows the vptr");
static_assert(FIELD_OFFSET(BlobArrayC, contents) == 16, "then contents");
static_assert(FIELD_OFFSET(BlobArrayC, used) == 24, "then used");
static_assert(FIELD_OFFSET(BlobArrayC, reserved) == 32, "then reserved");
static_assert(sizeof(BlobArrayC) == 40 && sizeof(ObjArrayC) == 40, "no further fields");
static_assert(offsetof(ArrayM<int>, elements) == 0 && offsetof(ArrayM<int>, used) == 8 &&
                  offsetof(ArrayM<int>, reserved) == 16 && sizeof(ArrayM<int>) == 24,
              "elements, used, reserved; no vptr");
static_assert(sizeof(StackM<int>) == 24, "a plain ArrayM");

namespace {

// Records every destroyed element value.
class IntBlobArrayC : public BlobArrayC {
public:
    IntBlobArrayC() : BlobArrayC(sizeof(int)) {}
    void destroy(void* element) override { destroyed.push_back(*static_cast<int*>(element)); }
    virtual int probe() { return 0; }
    using BlobArrayC::destroy;
    std::vector<int> destroyed;
};

class CountedC : public RefCountC {
public:
    explicit CountedC(int* deaths) : m_deaths(deaths) {}
    ~CountedC() override { ++*m_deaths; }
    int* m_deaths;
};

struct ObjT {
    explicit ObjT(int* deaths) : m_deaths(deaths) {}
    ~ObjT() { ++*m_deaths; }
    int* m_deaths;
};

class ObjTArrayC : public ObjArrayC {
public:
    void destroy(void* object) override { delete static_cast<ObjT*>(object); }
    using ObjArrayC::destroy;
};

int valueAt(const BlobArrayC& a, size_t i) { return *static_cast<int*>(a[i]); }

std::vector<int> values(const BlobArrayC& a) {
    std::vector<int> v;
    for (size_t i = 0; i < a.size(); ++i) v.push_back(valueAt(a, i));
    return v;
}

TEST(BlobArrayC, SlotOrder) {
    EXPECT_EQ(2, vtableSlot(&BlobArrayC::clear));
    EXPECT_EQ(3, vtableSlot(static_cast<void (BlobArrayC::*)(void*)>(&BlobArrayC::destroy)));
    EXPECT_EQ(4, vtableSlot(&BlobArrayC::resize));
    EXPECT_EQ(5, vtableSlot(&IntBlobArrayC::probe));
}

TEST(BlobArrayC, CapacityGrowsInStepsOfThirtyTwo) {
    const size_t expected[] = {0, 32, 64, 128, 224, 352, 544, 832};
    size_t r = 0;
    for (size_t i = 1; i < sizeof(expected) / sizeof(expected[0]); ++i) {
        r = nextArrayCapacity(r);
        EXPECT_EQ(expected[i], r);
    }
    IntBlobArrayC a;
    EXPECT_EQ(0u, a.reserved);
    EXPECT_EQ(nullptr, a.contents);
    for (int i = 0; i < 33; ++i) {
        a.add(&i);
        EXPECT_EQ(i < 32 ? 32u : 64u, a.reserved);
    }
    while (a.size() > 0) a.remove(size_t{0});
    EXPECT_EQ(0u, a.reserved);
    EXPECT_EQ(nullptr, a.contents);
    int one = 1;
    a.add(&one);
    EXPECT_EQ(32u, a.reserved);
}

TEST(BlobArrayC, InsertPutRemoveAndBounds) {
    IntBlobArrayC a;
    int v[] = {10, 20, 30, 40};
    a.add(&v[1]);
    a.add(&v[3]);
    a.add(0, &v[0]);
    a.add(2, &v[2]);
    EXPECT_EQ((std::vector<int>{10, 20, 30, 40}), values(a));
    a.put(1, &v[3]);
    a.remove(2);
    EXPECT_EQ((std::vector<int>{10, 40, 40}), values(a));
    EXPECT_EQ(nullptr, a[3]);
    EXPECT_NE(nullptr, a[2]);
    *static_cast<int*>(a.addAt(3)) = 7;
    EXPECT_EQ(7, valueAt(a, 3));
}

TEST(BlobArrayC, DestroyAllGoesFromLastToFirst) {
    IntBlobArrayC a;
    for (int i = 0; i < 4; ++i) a.add(&i);
    a.destroy(size_t{1});
    EXPECT_EQ((std::vector<int>{1}), a.destroyed);
    a.destroyAll();
    EXPECT_EQ((std::vector<int>{1, 3, 2, 0}), a.destroyed);
    EXPECT_EQ(0u, a.size());
    EXPECT_EQ(nullptr, a.contents);
}

TEST(BlobArrayC, SortUsesTheClosure) {
    IntBlobArrayC a;
    for (int x : {5, 3, 9, 1, 7, 2, 8}) a.add(&x);
    int descending = -1;
    a.sort(
        [](void* closure, const void* x, const void* y) {
            int sign = *static_cast<int*>(closure);
            return sign * compare(*static_cast<const int*>(x), *static_cast<const int*>(y));
        },
        &descending);
    EXPECT_EQ((std::vector<int>{9, 8, 7, 5, 3, 2, 1}), values(a));
}

TEST(ObjArrayC, OwnershipOnlyThroughDestroy) {
    int deaths = 0;
    ObjT* objs[4];
    for (auto& o : objs) o = new ObjT(&deaths);
    {
        ObjTArrayC a;
        for (ObjT* o : objs) a.add(o);
        EXPECT_EQ(nullptr, a[4]);
        EXPECT_EQ(objs[2], a[2]);
        EXPECT_EQ(objs[0], a.remove(0));  // taken out, still alive
        EXPECT_EQ(0, deaths);
        a.add(size_t{0}, objs[0]);
        EXPECT_EQ(objs[0], a.put(0, objs[1]));  // [1, 1, 2, 3]
        EXPECT_EQ(objs[1], a.put(0, objs[0]));
        a.destroy(size_t{0});  // deletes objs[0] through the subclass
        EXPECT_EQ(1, deaths);
        EXPECT_EQ(3u, a.size());
        a.clear();  // leaves the objects alive
        EXPECT_EQ(0u, a.size());
        EXPECT_EQ(1, deaths);
        for (int i = 1; i < 4; ++i) a.add(objs[i]);
    }
    EXPECT_EQ(1, deaths);  // and so does the destructor of a plain ObjArrayC
    ObjTArrayC b;
    for (int i = 1; i < 4; ++i) b.add(objs[i]);
    b.destroyAll();
    EXPECT_EQ(4, deaths);
    EXPECT_EQ(0u, b.size());
}

TEST(ObjArrayC, SortSeesTheObjects) {
    int deaths = 0;
    ObjTArrayC a;
    int keys[] = {3, 1, 2};
    std::vector<ObjT*> objs;
    for (int& k : keys) {
        objs.push_back(new ObjT(&deaths));
        objs.back()->m_deaths = &k;  // the key travels as the pointed-to int
        a.add(objs.back());
    }
    a.sort(
        [](void*, const void* x, const void* y) {
            return compare(*static_cast<const ObjT*>(x)->m_deaths,
                           *static_cast<const ObjT*>(y)->m_deaths);
        },
        nullptr);
    EXPECT_EQ(objs[1], a[0]);
    EXPECT_EQ(objs[2], a[1]);
    EXPECT_EQ(objs[0], a[2]);
    for (ObjT* o : objs) o->m_deaths = &deaths;
    a.destroyAll();
}

TEST(ArrayM, RemoveKeepsDestroyReleases) {
    int deaths = 0;
    auto* kept = new CountedC(&deaths);
    RefM<CountedC> keeper(kept);
    {
        ArrayM<RefM<CountedC>> a;
        a.add(RefM<CountedC>(kept));
        a << RefM<CountedC>(new CountedC(&deaths)) << RefM<CountedC>(new CountedC(&deaths));
        EXPECT_EQ(2, kept->GetRefCount());
        a.remove(0);  // the handle leaves without releasing
        EXPECT_EQ(2, kept->GetRefCount());
        a.add(0, RefM<CountedC>(new CountedC(&deaths)));
        a.destroy(0);  // releases
        EXPECT_EQ(1, deaths);
        EXPECT_EQ(2u, a.size());
    }
    EXPECT_EQ(3, deaths);  // the destructor released the rest
    kept->Release();       // the reference the removed handle took
    EXPECT_EQ(1, kept->GetRefCount());
}

TEST(ArrayM, GrowthInsertPutAndSort) {
    ArrayM<int> a;
    for (int i = 0; i < 40; ++i) a.add(i);
    EXPECT_EQ(64u, a.reserved);
    a.add(0, -1);
    a.put(1, 100);
    EXPECT_EQ(-1, a[0]);
    EXPECT_EQ(100, a[1]);
    EXPECT_EQ(39, a[40]);
    a.sort();
    EXPECT_EQ(-1, a[0]);
    EXPECT_EQ(100, a[40]);
    a.sort([](const int& x, const int& y) { return compare(y, x); });
    EXPECT_EQ(100, a[0]);
    *static_cast<int*>(a.addAt(a.size())) = 5;
    EXPECT_EQ(5, a[41]);
    a.clear();
    EXPECT_EQ(0u, a.size());
    EXPECT_EQ(nullptr, a.elements);
    const ArrayM<int>& c = a;
    a.add(8);
    EXPECT_EQ(8, c[0]);
}

TEST(StackM, PushTopPop) {
    StackM<std::string*> s;
    std::string a("a"), b("b"), c("c");
    s.push(&a);
    s.push(&b);
    s.push(&c);
    EXPECT_EQ(&c, s.top(0));
    EXPECT_EQ(&a, s.top(2));
    EXPECT_EQ(&a, s[0]);
    EXPECT_EQ(&c, s.pop());
    EXPECT_EQ(2u, s.size());
    EXPECT_FALSE(s.isEmpty());
    s.destroyAll();
    EXPECT_TRUE(s.isEmpty());
}

TEST(CompareM, MinMaxAndCompare) {
    EXPECT_EQ(3, MinVal(3, 5));
    EXPECT_EQ(5, MaxVal(3, 5));
    int x = 4, y = 4;
    EXPECT_EQ(&y, &MinVal(x, y));
    EXPECT_EQ(&x, &MaxVal(x, y));
    EXPECT_EQ(-1, compare(1, 2));
    EXPECT_EQ(1, compare(2, 1));
    EXPECT_EQ(0, compare(2, 2));
}

TEST(ArrayAssertions, BrokenInvariantsEndTheProcess) {
    const BrokenInvariantT cases[] = {
        {"Attempt to add past end of BlobArrayC",
         [] {
             IntBlobArrayC a;
             a.addAt(1);
             return 0;
         }},
        {"Attempt to put past end of BlobArrayC",
         [] {
             IntBlobArrayC a;
             int v = 0;
             a.put(0, &v);
             return 0;
         }},
        {"Attempt to remove past end of BlobArrayC",
         [] {
             IntBlobArrayC a;
             a.remove(size_t{0});
             return 0;
         }},
        {"Attempt to destroy element past end of BlobArrayC",
         [] {
             IntBlobArrayC a;
             a.destroy(size_t{0});
             return 0;
         }},
        {"Attempt to destroy element past end of ObjArrayC",
         [] {
             ObjTArrayC a;
             a.destroy(size_t{0});
             return 0;
         }},
        {"Attempt to add past end of ArrayM",
         [] {
             ArrayM<int> a;
             a.addAt(2);
             return 0;
         }},
        {"n < used",
         [] {
             ArrayM<int> a;
             a.add(1);
             return a[1];
         }},
        {"position < used",
         [] {
             ArrayM<int> a;
             a.put(0, 1);
             return 0;
         }},
        {"position <= used",
         [] {
             ArrayM<int> a;
             a.add(1, 1);
             return 0;
         }},
    };
    expectEachEndsTheProcess(cases);
}

TEST(ArrayAssertions, AddPastEndAppendsWhenContinuing) {
    auto run = runAsserting("ASSERT_CONTINUE", [] {
        IntBlobArrayC a;
        int v = 5;
        a.add(3, &v);
        ArrayM<int> m;
        *static_cast<int*>(m.addAt(4)) = 6;
        return (a.size() == 1 && valueAt(a, 0) == 5 && m.size() == 1 && m[0] == 6) ? 0 : 2;
    });
    EXPECT_TRUE(run.exited);
    EXPECT_EQ(0, run.code);
    EXPECT_TRUE(logged(run, "Attempt to add past end of BlobArrayC"));
    EXPECT_TRUE(logged(run, "Attempt to add past end of ArrayM"));
}

}  // namespace
