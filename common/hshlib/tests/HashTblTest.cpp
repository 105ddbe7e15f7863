// The intrusive hash table: ladder, replacement, duplicates, deletion,
// ownership and the built-in iterator.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "common/cmnlib/tests/ExpectAssert.h"
#include "common/hshlib/tests/HashTestUtil.h"

namespace hashtest {
int IntElemC::s_destroyed = 0;
}

namespace {

using hashtest::asInt;
using hashtest::IntElemC;
using hashtest::IntTblC;

class HashTblTest : public testing::Test {
protected:
    // The key offset is measured on a sample element made on first use; make
    // it before counting, so a test run alone counts what a full run counts.
    void SetUp() override {
        hashtest::intKeyOffset();
        IntElemC::s_destroyed = 0;
    }
};

TEST_F(HashTblTest, LadderGrowsAndShrinks) {
    IntTblC table(true);
    EXPECT_EQ(31u, table.chains());
    for (int i = 0; i < 64; ++i) ASSERT_TRUE(table.HtAdd(new IntElemC(i), nullptr));
    EXPECT_EQ(31u, table.chains()) << "64 elements keep 31 chains";
    ASSERT_TRUE(table.HtAdd(new IntElemC(64), nullptr));
    EXPECT_EQ(47u, table.chains()) << "the 65th grows the table";
    for (int i = 0; i <= 64; ++i) EXPECT_EQ(i, asInt(table.find(i))->key);
    for (int i = 64; i > 30; --i) ASSERT_TRUE(table.erase(i));
    EXPECT_EQ(31, table.load);
    EXPECT_EQ(47u, table.chains()) << "31 elements are not fewer than 31";
    ASSERT_TRUE(table.erase(30));
    EXPECT_EQ(31u, table.chains()) << "fewer than 31 shrink it back";
    for (int i = 0; i < 30; ++i) EXPECT_EQ(i, asInt(table.find(i))->key);
}

TEST_F(HashTblTest, ManyRungsUpAndDown) {
    IntTblC table(true);
    const int n = 20000;
    for (int i = 0; i < n; ++i) table.HtInsert(new IntElemC(i));
    // Growth stops at the rung whose check the load no longer exceeds.
    const UIntT c = table.size_p[0];
    const UIntT next = table.size_p[1];
    EXPECT_LE(n - 1, static_cast<long>(2 * next - c)) << "not grown further than needed";
    EXPECT_GT(c, 5000u);
    for (int i = 0; i < n; ++i) ASSERT_NE(nullptr, table.find(i)) << i;
    for (int i = 0; i < n; ++i) table.erase(i);
    EXPECT_EQ(0, table.load);
    EXPECT_EQ(31u, table.chains());
    EXPECT_EQ(n, IntElemC::s_destroyed);
}

TEST_F(HashTblTest, OwnLadderAndItsLastRung) {
    static const UIntT sizes[] = {3, 5};
    IntTblC table(true, sizes, 2);
    for (int i = 0; i < 8; ++i) table.HtAdd(new IntElemC(i), nullptr);
    EXPECT_EQ(3u, table.chains()) << "load 7 is not above 3 + 2 * 2";
    table.HtAdd(new IntElemC(8), nullptr);
    EXPECT_EQ(5u, table.chains());
    for (int i = 9; i < 100; ++i) table.HtAdd(new IntElemC(i), nullptr);
    EXPECT_EQ(5u, table.chains()) << "the last rung is the limit";
    for (int i = 0; i < 100; ++i) EXPECT_NE(nullptr, table.find(i));
}

TEST_F(HashTblTest, AddReplacesAnEqualKey) {
    IntTblC owning(true);
    IntElemC* first = new IntElemC(7, 1);
    HashElementC* old = first;
    ASSERT_TRUE(owning.HtAdd(first, &old));
    EXPECT_EQ(nullptr, old) << "cleared";
    ASSERT_TRUE(owning.HtAdd(new IntElemC(7, 2), &old));
    EXPECT_EQ(nullptr, old) << "an owning table deletes the old one";
    EXPECT_EQ(1, IntElemC::s_destroyed);
    EXPECT_EQ(1, owning.load);
    EXPECT_EQ(2, asInt(owning.find(7))->tag);

    IntTblC borrowing(false);
    IntElemC a(7, 1);
    IntElemC b(7, 2);
    ASSERT_TRUE(borrowing.HtAdd(&a, nullptr));
    ASSERT_TRUE(borrowing.HtAdd(&b, &old));
    EXPECT_EQ(&a, old) << "handed back";
    EXPECT_EQ(nullptr, a.he_link_p);
    EXPECT_EQ(1, borrowing.load);
    ASSERT_TRUE(borrowing.HtAdd(&b, &old));
    EXPECT_EQ(nullptr, old) << "adding it again only moves it";
    EXPECT_EQ(&b, borrowing.find(7));
    EXPECT_EQ(1, borrowing.load);
    EXPECT_FALSE(borrowing.HtAdd(nullptr, &old));
    EXPECT_FALSE(borrowing.HtInsert(nullptr));
}

TEST_F(HashTblTest, InsertKeepsDuplicatesNewestFirst) {
    IntTblC table(false);
    IntElemC older(5, 1);
    IntElemC newer(5, 2);
    IntElemC other(36, 3);  // the same chain of 31
    table.HtInsert(&older);
    table.HtInsert(&other);
    table.HtInsert(&newer);
    EXPECT_EQ(&newer, table.find(5));
    EXPECT_EQ(&older, table.HtNextMatch(&newer));
    EXPECT_EQ(nullptr, table.HtNextMatch(&older));
    EXPECT_EQ(nullptr, table.HtNextMatch(nullptr));
    // The order survives growth.
    std::vector<IntElemC*> many;
    for (int i = 100; i < 200; ++i) many.push_back(new IntElemC(i));
    for (IntElemC* e : many) table.HtInsert(e);
    EXPECT_GT(table.chains(), 31u);
    EXPECT_EQ(&newer, table.find(5));
    EXPECT_EQ(&older, table.HtNextMatch(&newer));
    for (IntElemC* e : many) delete e;  // each unlinks itself
    EXPECT_EQ(3, table.load);
}

TEST_F(HashTblTest, DeleteByKeyByAddressAndWithoutDeleting) {
    IntTblC table(true);
    EXPECT_FALSE(table.HtDelete(nullptr, nullptr));
    EXPECT_EQ(nullptr, table.HtFind(nullptr));
    EXPECT_TRUE(table.erase(1)) << "an absent key";
    IntElemC* a = new IntElemC(1, 1);
    IntElemC* b = new IntElemC(1, 2);
    IntElemC* c = new IntElemC(2);
    table.HtInsert(a);
    table.HtInsert(b);
    table.HtInsert(c);
    EXPECT_TRUE(table.HtDeleteElement(a));
    EXPECT_EQ(nullptr, a->he_link_p) << "unlinked, not deleted";
    EXPECT_EQ(0, IntElemC::s_destroyed);
    EXPECT_EQ(b, table.find(1));
    table.HtInsert(a);  // a is first again, b after it
    EXPECT_TRUE(table.HtDeleteEntry(b)) << "the first with b's key: a";
    EXPECT_EQ(nullptr, a->he_link_p);
    EXPECT_EQ(b, table.find(1));
    delete a;
    EXPECT_TRUE(table.HtDeleteByAddress(c));
    EXPECT_EQ(2, IntElemC::s_destroyed) << "an owning table deletes by address";
    EXPECT_EQ(1, table.load);
    HashElementC* out = b;
    EXPECT_TRUE(table.erase(1, &out));
    EXPECT_EQ(nullptr, out) << "deleted, not handed back";
    EXPECT_EQ(3, IntElemC::s_destroyed);
    EXPECT_EQ(0, table.load);

    IntTblC borrowing(false);
    IntElemC d(4);
    borrowing.HtInsert(&d);
    EXPECT_TRUE(borrowing.erase(4, &out));
    EXPECT_EQ(&d, out);
    EXPECT_FALSE(borrowing.HtDeleteByAddress(nullptr));
    EXPECT_FALSE(borrowing.HtDeleteEntry(nullptr));
}

TEST_F(HashTblTest, ElementsKnowTheirTable) {
    IntTblC table(false);
    IntElemC e(3);
    EXPECT_EQ(nullptr, e.ToTable());
    e.HeDeleteEntry();  // nothing when free
    table.HtInsert(&e);
    IntElemC f(34);
    table.HtInsert(&f);
    EXPECT_EQ(&table, e.ToTable());
    EXPECT_EQ(&table, f.ToTable());
    EXPECT_EQ(&table, HashTblC::ChainEnd(table.ChainEnd()));
    EXPECT_EQ(nullptr, HashTblC::ChainEnd(&e));
    e.HeDeleteEntry();
    EXPECT_EQ(nullptr, e.ToTable());
    EXPECT_EQ(&f, table.find(34));
    EXPECT_EQ(intptr_t{0}, reinterpret_cast<intptr_t>(e.he_link_p));
    EXPECT_EQ(hashtest::intKeyOffset(), table.KeyOffset());
}

TEST_F(HashTblTest, IteratorVisitsEachOnceAndRestartsOnChange) {
    IntTblC table(true);
    for (int i = 0; i < 100; ++i) table.HtAdd(new IntElemC(i * 7), nullptr);
    std::multiset<int> seen;
    while (void* p = table()) seen.insert(asInt(p)->key);
    EXPECT_EQ(100u, seen.size());
    EXPECT_EQ(100u, std::set<int>(seen.begin(), seen.end()).size());
    EXPECT_EQ(nullptr, table());
    EXPECT_EQ(nullptr, table()) << "null until reset";
    table.ResetIterator();
    void* first = table();
    ASSERT_NE(nullptr, first);
    table();
    table.HtAdd(new IntElemC(1000), nullptr);
    void* restarted = table();
    EXPECT_NE(nullptr, restarted);
    int count = 1;
    while (table()) ++count;
    EXPECT_EQ(101, count) << "an add restarts the walk";

    IntTblC empty(false);
    EXPECT_EQ(nullptr, empty());
}

TEST_F(HashTblTest, ClearKeepsTheChainCount) {
    IntTblC borrowing(false);
    std::vector<IntElemC*> elems;
    for (int i = 0; i < 100; ++i) elems.push_back(new IntElemC(i));
    for (IntElemC* e : elems) borrowing.HtInsert(e);
    const UIntT chains = borrowing.chains();
    borrowing.HtClear(false);
    EXPECT_EQ(0, borrowing.load);
    EXPECT_EQ(chains, borrowing.chains());
    EXPECT_EQ(0, IntElemC::s_destroyed);
    for (IntElemC* e : elems) EXPECT_EQ(nullptr, e->he_link_p);
    for (IntElemC* e : elems) borrowing.HtInsert(e);
    borrowing.HtClear(true);
    EXPECT_EQ(100, IntElemC::s_destroyed) << "can_delete deletes";
    EXPECT_EQ(nullptr, borrowing());

    IntTblC owning(true);
    owning.HtInsert(new IntElemC(1));
    owning.HtClear(false);
    EXPECT_EQ(101, IntElemC::s_destroyed) << "an owning table deletes";
}

TEST_F(HashTblTest, DestructorUnlinksAndDeletesOwnedElements) {
    IntElemC kept(1);
    {
        IntTblC borrowing(false);
        borrowing.HtInsert(&kept);
    }
    EXPECT_EQ(nullptr, kept.he_link_p);
    {
        IntTblC owning(true);
        for (int i = 0; i < 10; ++i) owning.HtInsert(new IntElemC(i));
    }
    EXPECT_EQ(10, IntElemC::s_destroyed);
}

TEST(HashInvariantTest, DestroyingALinkedElementEndsTheProcess) {
    cmntest::TempDirT dir;
    cmntest::ChildResultT run = cmntest::runChild(dir.path(), "", [] {
        // An element that does not unlink itself.
        struct CarelessElemC : HashElementC {
            int key = 1;
        };
        IntTblC* table = new IntTblC(false);
        HashElementC* live = new CarelessElemC;
        table->HtInsert(live);
        delete live;
        return 0;
    });
    const std::string log = cmntest::readFile(dir.file("assert.log"));
    EXPECT_TRUE(run.m_exited);
    EXPECT_EQ(1, run.m_code) << cmntest::readFile(dir.file("stderr"));
    EXPECT_NE(std::string::npos,
              log.find("Assertion (he_link_p == 0 && \"Destroying LIVE entry in Hash Table; call "
                       "HeDeleteEntry from your destructor\") failed file ../hashelc.cxx"))
        << log;
}

TEST(HashInvariantTest, AnEmptyLadderIsABrokenInvariant) {
    cmntest::AssertRunT run = cmntest::runContinuingAssert([] {
        static const UIntT none[] = {7};
        IntTblC table(false, none, 0);
        return table.chains() == 31 ? 0 : 1;
    });
    EXPECT_EQ(0, run.m_answer) << "a continuing process gets the default ladder";
    EXPECT_NE(std::string::npos,
              run.m_log.find("Assertion (max_tbl_size > 0) failed file ../hashtblc.cxx"))
        << run.m_log;
}

}  // namespace
