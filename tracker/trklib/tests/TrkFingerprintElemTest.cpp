// The fingerprint table entry sharing its block with its key: the key as
// any string, the element's references, and the block outliving the entry
// while a key handed out lives.
#include <gtest/gtest.h>

#include <string>

#include "tracker/trklib/TrkFingerprintElemC.h"
#include "tracker/trklib/tests/TrkTestSupport.h"

using trktest::bytes;
using trktest::u8;

namespace {

const char c_Digits[] = "0123456789abcdef00112233445566ff";

class FingerprintElemTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_Start = trktest::liveObjects();
        m_Element = new TrkInventoryEntityC(u8("Package"));
        m_Element->AddRef();
    }
    void TearDown() override {
        m_Element->Release();
        EXPECT_EQ(m_Start, trktest::liveObjects());
    }
    unsigned long refs() const { return static_cast<unsigned long>(m_Element->m_RefCount); }

    long m_Start = 0;
    TrkInventoryEntityC* m_Element = nullptr;
};

TEST_F(FingerprintElemTest, TheKeyIsTheDigitsAsAnyStringAndFindsTheEntry) {
    TrkInventoryHashTableC table;
    TrkFingerprintElemC* e = TrkFingerprintElemC::Make(c_Digits, m_Element, false);
    table.add(e);
    const StringC key = u8(c_Digits);
    EXPECT_EQ(c_Digits, bytes(e->GetKey()));
    EXPECT_EQ(32U, e->GetKey().length());
    EXPECT_TRUE(e->GetKey() == key);
    EXPECT_EQ(key.hashCode(), e->GetKey().hashCode());
    EXPECT_EQ(e, table.get(key));
    EXPECT_EQ(nullptr, table.next(e, key));
    EXPECT_EQ(m_Element, e->Entity());
    EXPECT_TRUE(table.checkConsistency());
}

TEST_F(FingerprintElemTest, AnEntryAddsOrAdoptsAReferenceAndGivesItUpHoweverItGoes) {
    struct CaseT {
        bool adopt;
        bool byDestroy;
    } cases[] = {{false, true}, {false, false}, {true, true}, {true, false}};
    for (const CaseT& c : cases) {
        if (c.adopt) m_Element->AddRef();  // the reference handed over
        TrkInventoryHashElemC* e = TrkFingerprintElemC::Make(c_Digits, m_Element, c.adopt);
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
        TrkFingerprintElemC* e = TrkFingerprintElemC::Make(c_Digits, m_Element, false);
        table.add(e);
        kept = e->GetKey();
    }  // the table destroys the entry
    EXPECT_EQ(1U, refs());
    EXPECT_EQ(c_Digits, bytes(kept));
    // A change goes to a copy of its own; the shared text stays.
    StringC changed = kept;
    changed += u8("x");
    EXPECT_EQ(std::string(c_Digits) + "x", bytes(changed));
    EXPECT_EQ(c_Digits, bytes(kept));
}

TEST_F(FingerprintElemTest, AReplacedKeyLeavesTheBlockToTheEntry) {
    TrkFingerprintElemC* e = TrkFingerprintElemC::Make(c_Digits, m_Element, false);
    StringC first = e->GetKey();
    e->keyval = u8("other");
    EXPECT_EQ("other", bytes(e->GetKey()));
    first = StringC();  // only the entry holds its block now
    EXPECT_EQ(2U, refs());
    e->destroy();
    EXPECT_EQ(1U, refs());
}

}  // namespace
