// PrefsC in memory: sections and entries with their change marks, look-ups
// with defaults, the refused names and values, the per-thread listings and
// the slot order.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "common/file/PrefsStaticDataC.h"
#include "common/file/tests/PrefsTestUtil.h"
#include "common/testsupport/SlotIndex.h"

using prefstest::dump;
using testsupport::vtableSlot;

namespace {

std::vector<std::string> listOf(char** names) {
    std::vector<std::string> out;
    for (size_t i = 0; names != nullptr && names[i] != nullptr; ++i) {
        out.push_back(names[i]);
    }
    return out;
}

TEST(PrefsTest, SlotOrder) {
    EXPECT_EQ(vtableSlot(&PrefsC::SetAttr), 2);
    EXPECT_EQ(vtableSlot(&PrefsC::SetAttrWithoutKey), 3);
}

TEST(PrefsTest, SettingMarksEntriesAndSections) {
    PrefsC prefs;
    ASSERT_TRUE(prefs.SetAttr("Main", "Key", "  value \t\r\n", true));
    EXPECT_STREQ(prefs.GetAttr("main", "KEY", nullptr), "value");
    EXPECT_EQ(prefs.sectlist_p->ps_dirty, SEC_NEW);
    PrefsKeyElem* elem = prefs.FindSection("Main", false)->FindKey("key", false);
    ASSERT_NE(elem, nullptr);
    EXPECT_EQ(elem->ke_dirty, KEY_CHANGE);
    ASSERT_TRUE(prefs.SetAttr("MAIN", "KEY", "other", false));
    EXPECT_EQ(elem->ke_dirty, KEY_CLEAN);
    EXPECT_STREQ(elem->ke_name_p, "Key");
    EXPECT_EQ(dump(prefs), "[Main]Key=other;");
}

TEST(PrefsTest, EmptyNamesChangeNothing) {
    PrefsC prefs;
    EXPECT_FALSE(prefs.SetAttr("", "k", "v", true));
    EXPECT_FALSE(prefs.SetAttr("S", "", "v", true));
    EXPECT_FALSE(prefs.SetAttr(nullptr, "k", "v", true));
    EXPECT_FALSE(prefs.SetAttrWithoutKey("", "v", true));
    EXPECT_FALSE(prefs.AddSection(""));
    EXPECT_EQ(prefs.GetAttr("S", nullptr, "d"), std::string("d"));
    EXPECT_EQ(dump(prefs), "");
}

TEST(PrefsTest, EntriesWithoutKeyAlwaysAppend) {
    PrefsC prefs;
    ASSERT_TRUE(prefs.SetAttrWithoutKey("S", "one", true));
    ASSERT_TRUE(prefs.SetAttrWithoutKey("S", "one", true));
    EXPECT_EQ(dump(prefs), "[S]-=one;-=one;");
}

// Nothing may read back as a different line: a value must not be able to
// add keys (InstallDir chooses the libraries the program loads) or sections.
TEST(PrefsTest, RefusesTextThatWouldNotReadBackAsOneLine) {
    struct CaseT {
        const char* m_section;
        const char* m_key;  // null: an entry without key
        const char* m_value;
    };
    const CaseT refused[] = {
        {"S", "k", "x\nInstallDir=/evil"},
        {"S", "k", "x\rInstallDir=/evil"},
        {"S", "a=b", "v"},
        {"S", "[Other]", "v"},
        {"S", "  [Other]", "v"},
        {"S", ";k", "v"},
        {"S", "k\n", "v"},
        {"S", "   ", "v"},
        {"A]B", "k", "v"},
        {"A\nB", "k", "v"},
        {"  ", "k", "v"},
        {"S", nullptr, "[Other]"},
        {"S", nullptr, "InstallDir=/evil"},
        {"S", nullptr, "a\nb"},
    };
    for (const CaseT& c : refused) {
        PrefsC prefs;
        const BooleanT set = c.m_key != nullptr ? prefs.SetAttr(c.m_section, c.m_key, c.m_value, true)
                                                : prefs.SetAttrWithoutKey(c.m_section, c.m_value,
                                                                          true);
        EXPECT_FALSE(set) << c.m_section << " / " << (c.m_key ? c.m_key : "-") << " / "
                          << c.m_value;
        EXPECT_EQ(dump(prefs), "");
    }
    PrefsC prefs;
    EXPECT_FALSE(prefs.AddSection("A]B"));
    EXPECT_EQ(prefs.NewSection("A]B", false), nullptr);
    EXPECT_TRUE(prefs.SetAttr("A[1x", "k]", "[v]=w;", true));
}

TEST(PrefsTest, RemovedSectionsAndEntriesAreHiddenAndComeBack) {
    PrefsC prefs;
    prefs.SetAttr("S", "a", "1", false);
    prefs.SetAttr("S", "b", "2", false);
    prefs.SetAttr("T", "c", "3", false);
    EXPECT_TRUE(prefs.RemoveKey("s", "A"));
    EXPECT_FALSE(prefs.RemoveKey("S", "a"));
    EXPECT_FALSE(prefs.RemoveKey("S", "missing"));
    EXPECT_EQ(prefs.GetAttr("S", "a", "none"), std::string("none"));
    // Setting a removed entry again brings it back in its old place.
    prefs.SetAttr("S", "a", "4", true);
    EXPECT_EQ(dump(prefs), "[S]a=4;b=2;[T]c=3;");

    EXPECT_FALSE(prefs.RemoveSection("S", true));
    EXPECT_TRUE(prefs.RemoveSection("S", false));
    EXPECT_EQ(prefs.FindSection("S", false), nullptr);
    EXPECT_NE(prefs.FindSection("S", true), nullptr);
    EXPECT_EQ(prefs.GetKeys("S"), nullptr);
    EXPECT_EQ(dump(prefs), "[T]c=3;");
    // Made again, the section keeps its place; its entries stay removed.
    prefs.SetAttr("S", "z", "9", true);
    EXPECT_EQ(dump(prefs), "[S]z=9;[T]c=3;");
    EXPECT_TRUE(prefs.AddSection("Empty"));
    EXPECT_FALSE(prefs.AddSection("empty"));
    EXPECT_TRUE(prefs.RemoveSection("Empty", true));
}

TEST(PrefsTest, DefaultsAnswerWhatTheObjectLacks) {
    PrefsC prefs;
    PrefsC* defaults = new PrefsC;
    defaults->SetAttr("S", "a", "from defaults", false);
    defaults->SetAttr("S", "b", "hidden", false);
    prefs.SetDefaults(defaults);
    prefs.SetAttr("S", "b", "own", false);
    EXPECT_STREQ(prefs.GetAttr("S", "a", nullptr), "from defaults");
    EXPECT_STREQ(prefs.GetAttr("S", "b", nullptr), "own");
    EXPECT_STREQ(prefs.GetAttr("S", "c", "dflt"), "dflt");
    prefs.Clear();
    EXPECT_STREQ(prefs.GetAttr("S", "b", nullptr), "hidden");
}

TEST(PrefsTest, IteratorWalksEveryEntry) {
    PrefsC prefs;
    prefs.SetAttr("S", "a", "1", false);
    prefs.SetAttr("S", "b", "2", false);
    prefs.RemoveKey("S", "a");
    PrefsSectionC* section = prefs.FindSection("S", false);
    section->ResetIterator();
    std::string seen;
    while (PrefsKeyElem* elem = (*section)()) {
        seen += elem->ke_name_p;
    }
    EXPECT_EQ(seen, "ab");
    EXPECT_EQ((*section)(), nullptr);
}

TEST(PrefsTest, ListingsLeaveRemovedOnesOut) {
    PrefsC prefs;
    prefs.SetAttr("A", "x", "1", false);
    prefs.SetAttr("A", "y", "2", false);
    prefs.SetAttr("B", "z", "3", false);
    prefs.SetAttr("C", "w", "4", false);
    prefs.RemoveSection("B", false);
    prefs.RemoveKey("A", "x");
    EXPECT_EQ(listOf(prefs.GetSectNames()), (std::vector<std::string>{"A", "C"}));
    EXPECT_EQ(listOf(prefs.GetKeys("A")), (std::vector<std::string>{"y"}));
    PrefsKeyElem** elems = prefs.GetKeyElems("A");
    ASSERT_NE(elems, nullptr);
    EXPECT_STREQ(elems[0]->ke_value_p, "2");
    EXPECT_EQ(elems[1], nullptr);
    EXPECT_EQ(prefs.GetKeyElems("B"), nullptr);
}

TEST(PrefsTest, ListingsGrowAndBelongToTheirThread) {
    PrefsC big;
    for (int i = 0; i < 300; ++i) {
        big.SetAttr(("Section number " + std::to_string(i)).c_str(), "k", "v", false);
    }
    PrefsC small;
    small.SetAttr("Only", "k", "v", false);
    char** mine = small.GetSectNames();
    std::vector<std::string> theirs;
    std::thread other([&] { theirs = listOf(big.GetSectNames()); });
    other.join();
    EXPECT_EQ(theirs.size(), 300u);
    EXPECT_EQ(theirs[299], "Section number 299");
    EXPECT_EQ(listOf(mine), (std::vector<std::string>{"Only"}));
    // The same thread's next call reuses its array.
    EXPECT_EQ(listOf(big.GetSectNames()).size(), 300u);
    EXPECT_EQ(listOf(small.GetSectNames()), (std::vector<std::string>{"Only"}));
}

TEST(PrefsTest, NamesIgnoreOnlyAsciiCase) {
    PrefsC prefs;
    prefs.SetAttr("\xC3\x84pfel", "\xC3\x84", "1", false);  // Äpfel / Ä
    EXPECT_EQ(prefs.GetAttr("\xC3\xA4pfel", "\xC3\x84", nullptr), nullptr);  // äpfel
    EXPECT_STREQ(prefs.GetAttr("\xC3\x84PFEL", "\xC3\x84", nullptr), "1");
    EXPECT_EQ(prefs.GetAttr("\xC3\x84pfel", "\xC3\xA4", nullptr), nullptr);
}

}  // namespace
