#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "common/containr/HashErrors.h"
#include "common/containr/HashMapM.h"
#include "common/containr/HashTableC.h"
#include "common/testsupport/AssertChild.h"
#include "common/testsupport/LayoutCheck.h"
#include "common/testsupport/SlotIndex.h"

using testsupport::BrokenInvariantT;
using testsupport::expectEachEndsTheProcess;
using testsupport::vtableSlot;

typedef HashMapM<unsigned long, int> IdMapT;  // identity hash: buckets are predictable
typedef IdMapT::ElemT IdElemT;

static_assert(FIELD_OFFSET(HashTableC, count) == 8, "count follows the vptr");
static_assert(FIELD_OFFSET(HashTableC, bits_mask) == 16, "then bits_mask");
static_assert(FIELD_OFFSET(HashTableC, array) == 24, "then array");
static_assert(FIELD_OFFSET(HashTableC, empty_lists) == 32, "then empty_lists");
static_assert(FIELD_OFFSET(HashTableC, generation) == 40, "then generation");
static_assert(sizeof(HashTableC) == 48, "no further fields");
static_assert(sizeof(HashListC) == 8 && sizeof(HashArrayC) == 40, "one word per bucket");
static_assert(offsetof(HashIteratorC, table) == 0 && offsetof(HashIteratorC, list_num) == 8 &&
                  offsetof(HashIteratorC, curr) == 16 &&
                  offsetof(HashIteratorC, generation) == 24 &&
                  offsetof(HashIteratorC, allow_dups) == 32 && sizeof(HashIteratorC) == 40,
              "iterator fields in order, no vptr");
static_assert(FIELD_OFFSET(IdElemT, list_next) == 8 && FIELD_OFFSET(IdElemT, hash_val) == 16 &&
                  FIELD_OFFSET(IdElemT, k) == 24 && FIELD_OFFSET(IdElemT, e) == 32,
              "link, hash, key, value");
static_assert(FIELD_OFFSET(IdMapT, hashFunc) == 48, "functors follow the table");
static_assert(FIELD_OFFSET(IdMapT::ResultT, mp) == 8 && FIELD_OFFSET(IdMapT::ResultT, ep) == 16 &&
                  FIELD_OFFSET(IdMapT::ResultT, delete_elem) == 24,
              "result fields after the vptr");
static_assert(FIELD_OFFSET(IdMapT::IteratorT, table) == 8 && sizeof(IdMapT::IteratorT) == 48,
              "the iterator base follows the vptr");

namespace {

class TableProbeC : public IdMapT {
public:
    virtual int probe() { return 0; }
};

class ElemProbeC : public IdElemT {
public:
    ElemProbeC() : IdElemT(0, 0) {}
    virtual int probe() { return 0; }
};

// Values that count the live copies, to see which elements a map deletes.
struct LiveT {
    static int s_live;
    int n;
    explicit LiveT(int v) : n(v) { ++s_live; }
    LiveT(const LiveT& o) : n(o.n) { ++s_live; }
    LiveT& operator=(const LiveT&) = default;
    ~LiveT() { --s_live; }
};
int LiveT::s_live = 0;

std::vector<unsigned long> bucketKeys(const HashTableC& t, size_t i) {
    std::vector<unsigned long> keys;
    for (ListElemI* p = t.bucket(i)->Head(); p != nullptr; p = p->next()) {
        keys.push_back(static_cast<IdElemT*>(p)->Key());
    }
    return keys;
}

// The values of bucket i's elements, head first.
std::vector<int> bucketValues(const HashTableC& t, size_t i) {
    std::vector<int> values;
    for (ListElemI* p = t.bucket(i)->Head(); p != nullptr; p = p->next()) {
        values.push_back(static_cast<IdElemT*>(p)->e);
    }
    return values;
}

TEST(HashTableC, SlotOrder) {
    EXPECT_EQ(2, vtableSlot(&HashTableC::hashOf));
    EXPECT_EQ(3, vtableSlot(&HashTableC::matches));
    EXPECT_EQ(4, vtableSlot(&TableProbeC::probe));
}

TEST(HashElemI, SlotOrder) {
    EXPECT_EQ(2, vtableSlot(&HashElemI::next_p));
    EXPECT_EQ(3, vtableSlot(&HashElemI::prev_p));
    EXPECT_EQ(4, vtableSlot(static_cast<void (HashElemI::*)(FILE*)>(&HashElemI::dump)));
    EXPECT_EQ(5, vtableSlot(&HashElemI::hash_r));
    EXPECT_EQ(6, vtableSlot(&HashElemI::key));
    EXPECT_EQ(7, vtableSlot(&HashElemI::matches));
    EXPECT_EQ(8, vtableSlot(&HashElemI::destroy));
    EXPECT_EQ(9, vtableSlot(static_cast<void (HashElemI::*)(FILE*, HashValT)>(&HashElemI::dump)));
    EXPECT_EQ(10, vtableSlot(&ElemProbeC::probe));
}

TEST(HashFunctors, PinnedValues) {
    EXPECT_EQ(0xD3DBE645u, hashOf<int>()(0));
    EXPECT_EQ(0x15A234B2u, hashOf<int>()(1));
    EXPECT_EQ(0x23456789u, hashOf<unsigned long>()(0x123456789ul));
    EXPECT_TRUE(equal<int>()(3, 3));
    EXPECT_FALSE(equal<int>()(3, 4));
}

TEST(HashTableC, BucketCountsFollowTheLoad) {
    IdMapT m;
    EXPECT_EQ(1u, m.buckets());
    EXPECT_EQ(0u, m.bits_mask);
    EXPECT_EQ(1u, m.empty_lists);
    EXPECT_EQ(0u, m.generation);
    const size_t expected[] = {2, 3, 4, 5, 6, 7, 8, 9, 10, 12};
    for (unsigned long k = 0; k < 10; ++k) {
        m.add(k * 7919, 0);
        EXPECT_EQ(expected[k], m.buckets()) << "after " << k + 1;
    }
    for (unsigned long k = 0; k < 10; ++k) EXPECT_TRUE(m.remove(k * 7919).found());
    EXPECT_EQ(0u, m.size());
    EXPECT_EQ(12u, m.buckets());
    EXPECT_EQ(12u, m.empty_lists);
    EXPECT_EQ(15u, m.bits_mask);
    EXPECT_TRUE(m.checkConsistency());
}

TEST(HashTableC, GrowingToFiveBucketsSplitsBucketZeroInOrder) {
    IdMapT m;
    for (unsigned long k : {4ul, 12ul, 0ul}) m.add(k, 0);
    EXPECT_EQ(4u, m.buckets());
    EXPECT_EQ(3u, m.bits_mask);
    EXPECT_EQ((std::vector<unsigned long>{0, 12, 4}), bucketKeys(m, 0));
    m.add(8, 0);
    EXPECT_EQ(5u, m.buckets());
    EXPECT_EQ(7u, m.bits_mask);
    EXPECT_EQ((std::vector<unsigned long>{12, 4}), bucketKeys(m, 4));
    EXPECT_EQ((std::vector<unsigned long>{8, 0}), bucketKeys(m, 0));
    EXPECT_EQ(3u, m.empty_lists);
    // Bucket 6 does not exist yet: binary 110 falls back to 6 & 3.
    EXPECT_EQ(2u, m.shrinkHash(6));
    EXPECT_EQ(2u, m.shrinkHash(0xFFFFFFF6u));
    EXPECT_EQ(4u, m.shrinkHash(12));
    EXPECT_TRUE(m.checkConsistency());
}

TEST(HashTableC, ReservedBucketsEndAsGrowthWould) {
    // Keys in a scrambled order, some equal: each bucket's order is the
    // newest first whichever way the buckets came.
    for (size_t n : {0u, 1u, 2u, 9u, 10u, 11u, 1000u}) {
        IdMapT grown;
        IdMapT reserved;
        reserved.reserve(n);
        for (size_t i = 0; i < n; ++i) {
            const unsigned long key = (i * 2654435761u) % (n + 7) / 2;
            grown.add(key, static_cast<int>(i));
            reserved.add(key, static_cast<int>(i));
        }
        ASSERT_EQ(grown.buckets(), reserved.buckets()) << n;
        EXPECT_EQ(grown.bits_mask, reserved.bits_mask) << n;
        EXPECT_EQ(grown.empty_lists, reserved.empty_lists) << n;
        for (size_t b = 0; b < grown.buckets(); ++b) {
            EXPECT_EQ(bucketValues(grown, b), bucketValues(reserved, b)) << n << " bucket " << b;
        }
        EXPECT_TRUE(reserved.checkConsistency());
    }
    IdMapT m;
    for (unsigned long k = 0; k < 10; ++k) m.add(k, 0);
    m.reserve(3);
    EXPECT_EQ(12u, m.buckets()) << "never fewer buckets";
}

TEST(HashTableC, EqualKeysCoexistNewestFirst) {
    HashMapM<int, int> m;
    m.add(5, 1);
    m.add(5, 2);
    m.add(6, 3);
    auto r = m.get(5);
    ASSERT_TRUE(r.found());
    EXPECT_EQ(2, r.Value());
    auto older = r.next();
    ASSERT_TRUE(older.found());
    EXPECT_EQ(1, static_cast<const int&>(older));
    EXPECT_FALSE(older.next().found());
    EXPECT_FALSE(m.get(7).found());

    std::vector<int> values;
    auto it = m.getIter(false);
    ErrorT err = 0;
    for (auto x = it.current(err); x.found() && err == 0; x = it.next(err)) values.push_back(x.Value());
    EXPECT_EQ(0, err);
    EXPECT_EQ(2u, values.size());
    EXPECT_EQ(1u, std::count(values.begin(), values.end(), 2));
    EXPECT_EQ(0u, std::count(values.begin(), values.end(), 1));

    std::unique_ptr<ArrayM<int>> keys(m.keys());
    ASSERT_EQ(3u, keys->size());
    int fives = 0;
    for (size_t i = 0; i < keys->size(); ++i) fives += (*keys)[i] == 5;
    EXPECT_EQ(2, fives);

    auto dups = m.getIter(true);
    size_t n = 0;
    for (; dups; dups.next(err)) {
        (*dups).found();
        ++n;
    }
    EXPECT_EQ(3u, n);
}

TEST(HashTableC, PutAndRemoveResultsOwnTheirElements) {
    LiveT::s_live = 0;
    {
        HashMapM<int, LiveT> m;
        m.add(1, LiveT(10));
        m.add(2, LiveT(20));
        EXPECT_EQ(2, LiveT::s_live);
        {
            auto replaced = m.put(1, LiveT(11));
            ASSERT_TRUE(replaced.found());
            EXPECT_TRUE(replaced.delete_elem);
            EXPECT_EQ(10, replaced->n);
            EXPECT_EQ(2u, m.size());
            EXPECT_EQ(3, LiveT::s_live);
            auto copy = replaced;  // a copy owns a copy
            EXPECT_NE(copy.ep, replaced.ep);
            EXPECT_EQ(4, LiveT::s_live);
        }
        EXPECT_EQ(2, LiveT::s_live);
        EXPECT_EQ(11, m.get(1).Value().n);
        auto fresh = m.put(3, LiveT(30));
        EXPECT_FALSE(fresh.found());
        auto taken = m.remove(2);
        EXPECT_TRUE(taken.found());
        EXPECT_FALSE(m.get(2).found());
        EXPECT_EQ(3, LiveT::s_live);
        EXPECT_TRUE(taken.remove());
        EXPECT_FALSE(taken.remove());
        EXPECT_EQ(2, LiveT::s_live);
        auto inMap = m.get(3);
        EXPECT_TRUE(inMap.remove());  // unlinks and deletes
        EXPECT_EQ(1u, m.size());
        EXPECT_EQ(1, LiveT::s_live);
        auto self = m.put(1, LiveT(12));
        const auto& same = self;
        self = same;  // self-assignment
        EXPECT_EQ(11, self.Value().n);
    }
    EXPECT_EQ(0, LiveT::s_live);  // the map's destructor deleted the rest
}

TEST(HashTableC, TableClearKeepsElementsMapClearDeletesThem) {
    LiveT::s_live = 0;
    HashMapM<int, LiveT> m;
    for (int i = 0; i < 5; ++i) m.add(i, LiveT(i));
    std::vector<HashElemI*> elems;
    for (int i = 0; i < 5; ++i) elems.push_back(m.get(i).ep);
    size_t gen = m.generation;
    size_t nb = m.buckets();
    m.HashTableC::clear();
    EXPECT_EQ(0u, m.size());
    EXPECT_EQ(nb, m.buckets());
    EXPECT_EQ(nb, m.empty_lists);
    EXPECT_GT(m.generation, gen);
    EXPECT_EQ(5, LiveT::s_live);
    for (HashElemI* e : elems) {
        EXPECT_FALSE(e->inSomeTable());
        m.HashTableC::add(e);
    }
    EXPECT_EQ(5u, m.size());
    m.clear();
    EXPECT_EQ(0, LiveT::s_live);
    EXPECT_EQ(nb, m.empty_lists);
}

TEST(HashTableC, RemovalByElementAndAcrossTables) {
    IdMapT a, b;
    a.add(1, 1);
    b.add(1, 1);
    IdElemT* inA = a.get(1).ep;
    IdElemT* inB = b.get(1).ep;
    EXPECT_EQ(&a, inA->getTable());
    EXPECT_FALSE(a.remove(inB));  // not in this table's bucket
    EXPECT_TRUE(HashTableC::removeElem(inB));
    EXPECT_FALSE(HashTableC::removeElem(inB));
    EXPECT_FALSE(inB->inSomeTable());
    delete inB;
    EXPECT_TRUE(a.remove(inA));
    EXPECT_FALSE(a.remove(inA));
    a.HashTableC::add(inA);
    EXPECT_TRUE(a.destroy(static_cast<HashKeyCP>(&inA->k)));
    unsigned long missing = 9;
    EXPECT_FALSE(a.destroy(static_cast<HashKeyCP>(&missing)));
    EXPECT_EQ(0u, a.size());
    auto* fresh = new IdElemT(4, 4);
    EXPECT_EQ(nullptr, a.HashTableC::put(fresh));
    auto* again = new IdElemT(4, 5);
    EXPECT_EQ(fresh, a.HashTableC::put(again));
    delete fresh;
    EXPECT_EQ(1u, a.size());
}

TEST(HashIteratorC, ChangedTableStopsTheWalk) {
    IdMapT m;
    for (unsigned long k = 0; k < 6; ++k) m.add(k, 0);
    struct CaseT {
        const char* what;
        void (*change)(IdMapT&);
    };
    const CaseT cases[] = {
        {"add", [](IdMapT& t) { t.add(100, 0); }},
        {"remove", [](IdMapT& t) { t.remove(100ul); }},
        {"clear", [](IdMapT& t) { t.clear(); }},
    };
    for (const auto& c : cases) {
        HashIteratorC it(&m, true);
        ErrorT err = 1;
        HashElemI* first = it.next(err);
        EXPECT_EQ(0, err);
        c.change(m);
        EXPECT_EQ(nullptr, it.next(err)) << c.what;
        EXPECT_EQ(c_errHashTableChanged, err) << c.what;
        EXPECT_EQ(0xE0CA0002, err);
        EXPECT_EQ(nullptr, it.current(err));
        EXPECT_EQ(c_errHashTableChanged, err);
        EXPECT_EQ(nullptr, it.remove(err));
        EXPECT_EQ(first, it.curr);  // stays where it was
        it.rewind();
        it.current(err);
        EXPECT_EQ(0, err);
    }
    // A lookup changes nothing.
    HashIteratorC it(&m, false);
    ErrorT err = 0;
    m.get(3ul);
    it.next(err);
    EXPECT_EQ(0, err);
}

TEST(HashIteratorC, OwnRemoveContinuesWithCurrent) {
    IdMapT m;
    for (unsigned long k = 0; k < 20; ++k) m.add(k, 0);
    HashIteratorC it(&m, false);
    ErrorT err = 0;
    std::set<unsigned long> removed;
    std::set<unsigned long> seen;
    // Remove every element whose key is odd; the rest are visited once.
    for (HashElemI* e = it.current(err); e != nullptr && err == 0;) {
        auto* el = static_cast<IdElemT*>(e);
        if (el->Key() % 2 == 1) {
            HashElemI* after = e->next();
            HashElemI* gone = it.remove(err);
            EXPECT_EQ(e, gone);
            EXPECT_EQ(0, err);
            if (after != nullptr) {
                EXPECT_EQ(after, it.current(err));
            }
            removed.insert(el->Key());
            gone->destroy();
            e = it.current(err);
        } else {
            EXPECT_TRUE(seen.insert(el->Key()).second);
            e = it.next(err);
        }
    }
    EXPECT_EQ(0, err);
    EXPECT_EQ(10u, removed.size());
    EXPECT_EQ(10u, seen.size());
    EXPECT_EQ(10u, m.size());
    EXPECT_TRUE(m.checkConsistency());
    // Removing through a fresh iterator takes the first element.
    HashIteratorC first(&m, true);
    HashElemI* gone = first.remove(err);
    ASSERT_NE(nullptr, gone);
    EXPECT_EQ(9u, m.size());
    gone->destroy();
}

TEST(HashIteratorC, VisitsEveryElementOnce) {
    IdMapT m;
    std::set<unsigned long> keys;
    unsigned long x = 1;
    for (int i = 0; i < 1000; ++i) {
        x = x * 6364136223846793005ul + 1442695040888963407ul;
        keys.insert(x >> 20);
        m.add(x >> 20, 0);
    }
    for (int i = 0; i < 300; ++i) {
        unsigned long k = *keys.begin();
        keys.erase(keys.begin());
        EXPECT_TRUE(m.remove(k).found());
    }
    EXPECT_TRUE(m.checkConsistency());
    std::multiset<unsigned long> visited;
    auto it = m.getIter(false);
    ErrorT err = 0;
    for (auto r = it.current(err); r.found() && err == 0; r = it.next(err)) visited.insert(r.Key());
    EXPECT_EQ(keys.size(), visited.size());
    EXPECT_TRUE(std::equal(keys.begin(), keys.end(), visited.begin()));
    EXPECT_FALSE(it.next(err).found());  // stays at the end
    EXPECT_EQ(0, err);
}

TEST(HashTableC, DumpAndConsistencyReports) {
    cmntest::TempDirT dir;
    auto child = cmntest::runChild(dir.path(), "", [] {
        IdMapT m;
        m.add(1, 0);
        m.add(2, 0);
        m.dump(stderr);
        fputs("--\n", stderr);
        m.bits_mask = 7;                    // wrong for three buckets
        static_cast<IdElemT*>(m.bucket(1)->Head())->hash_val = 2;  // stale, and for bucket 2
        m.empty_lists = 5;
        bool ok = m.checkConsistency();
        return ok ? 1 : 0;  // the child ends without unwinding
    });
    EXPECT_TRUE(child.m_exited);
    EXPECT_EQ(0, child.m_code);
    std::string text = cmntest::readFile(dir.file("stderr"));
    EXPECT_NE(std::string::npos, text.find(", size=3 (1 empty), mask=3\n")) << text;
    EXPECT_NE(std::string::npos, text.find("\t0x1: 0x")) << text;
    EXPECT_NE(std::string::npos, text.find("(0x1)\n")) << text;
    EXPECT_NE(std::string::npos, text.find("\t0x2: 0x")) << text;
    EXPECT_NE(std::string::npos, text.find("bits_mask 0x7 incorrect, should be 0x3\n")) << text;
    EXPECT_NE(std::string::npos, text.find("Element hash value wrong: 0x")) << text;
    EXPECT_NE(std::string::npos, text.find("Element in wrong list: 0x")) << text;
    EXPECT_NE(std::string::npos, text.find("(0x2)\nElement in wrong list: 0x")) << text;
    EXPECT_NE(std::string::npos, text.find("empty_lists 5 incorrect, should be 1\n")) << text;
    EXPECT_NE(std::string::npos, text.find("consistency check failed\n")) << text;
}

TEST(HashAssertions, BrokenInvariantsEndTheProcess) {
    const BrokenInvariantT cases[] = {
        {"Element incorrectly initialized or already in another hashtable",
         [] {
             IdMapT a;
             IdMapT b;
             a.add(1, 1);
             b.HashTableC::add(a.get(1ul).ep);
             return 0;
         }},
        {"Can't remove element, it isn't in any table",
         [] {
             IdElemT e(1, 1);
             e.list_next = ListElemI::mark(nullptr);
             HashTableC::removeElem(&e);
             return 0;
         }},
        {"current",
         [] {
             IdMapT a;
             unsigned long k = 5;
             a.next(nullptr, &k);
             return 0;
         }},
        {"found()",
         [] {
             IdMapT a;
             return a.get(3ul).Value();
         }},
        {"e == 0",
         [] {
             IdMapT a;
             a.add(1, 1);
             auto it = a.getIter(true);
             a.add(2, 2);
             return (*it).found() ? 3 : 4;
         }},
    };
    expectEachEndsTheProcess(cases);
}

}  // namespace
