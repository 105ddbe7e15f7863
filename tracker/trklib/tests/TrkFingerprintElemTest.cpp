// The fingerprint table entry sharing its block with its key: the key as
// any string, the element's references, and the block outliving the entry
// while a key handed out lives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tracker/trklib/TrkFingerprintElemC.h"
#include "tracker/trklib/tests/TrkTestSupport.h"

using trktest::bytes;
using trktest::u8;

namespace {

const char c_Digits[] = "0123456789abcdef00112233445566ff";

// Each test starts with an element that has one reference, the fixture's own. A count of 1
// therefore means that no entry holds the element, and 2 that a single entry does.
class FingerprintElemTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Counted before the element is made, so that TearDown can expect the same number once the
        // element is gone.
        m_Start = trktest::liveObjects();
        m_Element = new TrkInventoryEntityC(u8("Package"));
        m_Element->AddRef();
    }
    void TearDown() override {
        // This must be the last reference. An entry left over from the test would still hold the
        // element, and the count below would stay above m_Start.
        m_Element->Release();
        EXPECT_EQ(m_Start, trktest::liveObjects());
    }
    unsigned long refs() const { return static_cast<unsigned long>(m_Element->m_RefCount); }

    long m_Start = 0;
    TrkInventoryEntityC* m_Element = nullptr;
    // Handed to Make for the blocks of the entries. As a member it outlives the locals of a test
    // body, including tables and kept keys.
    TrkFingerprintElemC::SourceT m_Blocks;
};

TEST_F(FingerprintElemTest, TheKeyIsTheDigitsAsAnyStringAndFindsTheEntry) {
    TrkInventoryHashTableC table;
    TrkFingerprintElemC* e = TrkFingerprintElemC::Make(c_Digits, m_Element, false, m_Blocks);
    // The table takes the entry over and destroys it when it goes out of scope, so this test does
    // not call destroy itself.
    table.add(e);
    const StringC key = u8(c_Digits);
    EXPECT_EQ(c_Digits, bytes(e->GetKey()));
    EXPECT_EQ(32U, e->GetKey().length());
    EXPECT_TRUE(e->GetKey() == key);
    // The lookup below uses an ordinary string, which can find the entry only if both spellings
    // hash alike.
    EXPECT_EQ(key.hashCode(), e->GetKey().hashCode());
    EXPECT_EQ(e, table.get(key));
    EXPECT_EQ(nullptr, table.next(e, key));
    EXPECT_EQ(m_Element, e->Entity());
    EXPECT_TRUE(table.checkConsistency());
}

TEST_F(FingerprintElemTest, TheMakersWordStartsAtZeroAndLeavesTheKeyAlone) {
    // Two entries with equal digits from one source: writing the word of one must change neither
    // the other's word nor either key.
    TrkFingerprintElemC* a = TrkFingerprintElemC::Make(c_Digits, m_Element, false, m_Blocks);
    TrkFingerprintElemC* b = TrkFingerprintElemC::Make(c_Digits, m_Element, false, m_Blocks);
    EXPECT_EQ(0U, a->Tag());
    // With all 32 bits set, a write reaching beyond the word would show in the digits compared
    // below.
    a->Tag() = 0xFFFFFFFFu;
    b->Tag() = 7;
    EXPECT_EQ(0xFFFFFFFFu, a->Tag());
    EXPECT_EQ(7U, b->Tag());
    EXPECT_EQ(c_Digits, bytes(a->GetKey()));
    EXPECT_EQ(c_Digits, bytes(b->GetKey()));
    a->destroy();
    b->destroy();
}

TEST_F(FingerprintElemTest, AnEntryAddsOrAdoptsAReferenceAndGivesItUpHoweverItGoes) {
    struct CaseT {
        bool adopt;
        bool byDestroy;
    } cases[] = {{false, true}, {false, false}, {true, true}, {true, false}};
    for (const CaseT& c : cases) {
        // Adopting takes over this reference, adding takes a new one, so the count is 2 after Make
        // in both cases: 1 + 1 handed over + 0, or 1 + 0 + 1 added.
        if (c.adopt) m_Element->AddRef();  // the reference handed over
        // Held as the base type, so that destroy and delete are both tried the way a holder
        // knowing only TrkInventoryHashElemC would call them.
        TrkInventoryHashElemC* e = TrkFingerprintElemC::Make(c_Digits, m_Element, c.adopt, m_Blocks);
        EXPECT_EQ(2U, refs()) << c.adopt;
        if (c.byDestroy) {
            e->destroy();
        } else {
            delete e;
        }
        EXPECT_EQ(1U, refs()) << c.adopt << c.byDestroy;
    }
}

TEST_F(FingerprintElemTest, AKeyHandedOutOutlivesItsEntry) {
    StringC kept;
    {
        TrkInventoryHashTableC table;
        TrkFingerprintElemC* e = TrkFingerprintElemC::Make(c_Digits, m_Element, false, m_Blocks);
        table.add(e);
        kept = e->GetKey();
    }  // the table destroys the entry
    // The element's reference goes with the entry, not with the block: the count is back to 1
    // although kept still uses the text.
    EXPECT_EQ(1U, refs());
    EXPECT_EQ(c_Digits, bytes(kept));
    // A change goes to a copy of its own; the shared text stays.
    StringC changed = kept;
    changed += u8("x");
    EXPECT_EQ(std::string(c_Digits) + "x", bytes(changed));
    EXPECT_EQ(c_Digits, bytes(kept));
}

TEST_F(FingerprintElemTest, AReplacedKeyLeavesTheBlockToTheEntry) {
    TrkFingerprintElemC* e = TrkFingerprintElemC::Make(c_Digits, m_Element, false, m_Blocks);
    StringC first = e->GetKey();
    // From here the entry's own key no longer refers to the digits in its block; only first does,
    // until it is cleared below.
    e->keyval = u8("other");
    EXPECT_EQ("other", bytes(e->GetKey()));
    first = StringC();  // only the entry holds its block now
    // The entry is still whole after the last key to its block went: it holds its element, and
    // destroy can still give that reference up.
    EXPECT_EQ(2U, refs());
    e->destroy();
    EXPECT_EQ(1U, refs());
}

TEST_F(FingerprintElemTest, SlabsGoWithTheirLastBlockInAnyOrderAndAfterTheirSource) {
    // Many slabs' worth, freed from both ends inwards, some keys kept past
    // the source and the entries; the sanitizers see every block.
    std::vector<StringC> kept;
    {
        TrkFingerprintElemC::SourceT source;
        std::vector<TrkFingerprintElemC*> entries;
        std::string digits(c_Digits);
        for (int i = 0; i < 3000; ++i) {
            // The first two digits vary with i and the rest stay: i = 300 gives 300 % 16 = 12,
            // 'c', and 300 / 16 % 16 = 2, so the key starts with "c2". Spellings repeat after 256
            // entries, which is harmless as no table is involved.
            digits[0] = "0123456789abcdef"[i % 16];
            digits[1] = "0123456789abcdef"[i / 16 % 16];
            entries.push_back(TrkFingerprintElemC::Make(digits.c_str(), m_Element, false, source));
            // Keeps the keys of entries 0, 97, 194 and so on up to 2910, which makes the 31
            // expected below.
            if (i % 97 == 0) kept.push_back(entries.back()->GetKey());
        }
        EXPECT_EQ(3001U, refs());
        // Here hi is one past the last entry still alive. Each round destroys the lowest and
        // deletes the highest, and the inner test keeps a middle entry of an odd count from being
        // freed twice. With 3000 entries the last round takes 1499 and 1500.
        for (size_t lo = 0, hi = entries.size(); lo < hi; ++lo) {
            entries[lo]->destroy();
            if (lo < --hi) delete entries[hi];
        }
        EXPECT_EQ(1U, refs());
        // The source's last slab goes with it.
    }
    ASSERT_EQ(31U, kept.size());
    for (size_t i = 0; i < kept.size(); ++i) {
        // The index of the entry the key came from: kept[20] belongs to entry 1940, and 1940 % 16
        // = 4, so its text must start with '4'.
        const int n = static_cast<int>(i) * 97;
        EXPECT_EQ("0123456789abcdef"[n % 16], bytes(kept[i])[0]) << i;
        EXPECT_EQ(std::string(c_Digits).substr(2), bytes(kept[i]).substr(2)) << i;
    }
}

}  // namespace
