// StringSetC with and without letter case, and its entries.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

#include "common/containr/HashIteratorC.h"
#include "common/string/api/StringSetC.h"
#include "common/string/tests/CollectionTestUtil.h"
#include "common/testsupport/LayoutCheck.h"
#include "common/testsupport/SlotIndex.h"

using testsupport::vtableSlot;

namespace {

using coltest::s;
using coltest::str;

static_assert(FIELD_OFFSET(StringSetEntryC, hash_next) == 16, "vptr, string, link");
static_assert(FIELD_OFFSET(StringSetEntryC, hash_val) == 24, "then the hash");

std::set<std::string> members(const StringSetC& set) {
    std::set<std::string> out;
    HashIteratorC it(&set, true);
    ErrorT err = 0;
    for (HashElemI* e = it.current(err); e != nullptr && err == 0; e = it.next(err)) {
        out.insert(str(static_cast<StringSetEntryC*>(e)->value()));
    }
    return out;
}

TEST(StringSetC, EntrySlotOrderIsThatOfHashElemI) {
    EXPECT_EQ(2, vtableSlot(&StringSetEntryC::next_p));
    EXPECT_EQ(3, vtableSlot(&StringSetEntryC::prev_p));
    EXPECT_EQ(5, vtableSlot(&StringSetEntryC::hash_r));
    EXPECT_EQ(6, vtableSlot(&StringSetEntryC::key));
    EXPECT_EQ(7, vtableSlot(&StringSetEntryC::matches));
    EXPECT_EQ(8, vtableSlot(&StringSetEntryC::destroy));
    EXPECT_EQ(9, vtableSlot(static_cast<void (StringSetEntryC::*)(FILE*, HashValT)>(
                     &StringSetEntryC::dump)));
}

TEST(StringSetC, TableSlotOrderIsThatOfHashTableC) {
    EXPECT_EQ(2, vtableSlot(&StringSetC::hashOf));
    EXPECT_EQ(3, vtableSlot(&StringSetC::matches));
}

TEST(StringSetC, CaseIndependentSetKeepsTheNewestSpelling) {
    StringSetC set(true);
    set.add(s("Path"));
    set.add(s("PATH"));
    EXPECT_EQ(1u, set.size());
    EXPECT_EQ((std::set<std::string>{"PATH"}), members(set));
    EXPECT_TRUE(set.contains(s("path")));
    EXPECT_FALSE(set.contains(s("paths")));
    set.remove(s("pAtH"));
    EXPECT_EQ(0u, set.size());
    EXPECT_FALSE(set.contains(s("Path")));
}

TEST(StringSetC, CaseSensitiveSetHoldsBothSpellings) {
    StringSetC set(false);
    set.add(s("Path"));
    set.add(s("PATH"));
    set.add(s("PATH"));
    EXPECT_EQ(2u, set.size());
    EXPECT_EQ((std::set<std::string>{"PATH", "Path"}), members(set));
    EXPECT_FALSE(set.contains(s("path")));
    set.remove(s("path"));
    EXPECT_EQ(2u, set.size());
    set.remove(s("Path"));
    EXPECT_EQ((std::set<std::string>{"PATH"}), members(set));
}

TEST(StringSetC, CaseIndependenceCoversNonAsciiLetters) {
    StringSetC set(true);
    set.add(s("\xC3\x89t\xC3\xA9"));                    // Été
    EXPECT_TRUE(set.contains(s("\xC3\xA9T\xC3\x89")));  // éTÉ
    EXPECT_FALSE(set.contains(s("ete")));
}

TEST(StringSetC, ClearLeavesItEmptyAndUsable) {
    StringSetC set(true);
    for (int i = 0; i < 50; ++i) {
        set.add(s("member" + std::to_string(i)));
    }
    EXPECT_EQ(50u, set.size());
    set.clear();
    EXPECT_EQ(0u, set.size());
    EXPECT_FALSE(set.contains(s("member1")));
    set.add(s("again"));
    EXPECT_TRUE(set.contains(s("AGAIN")));
    EXPECT_EQ(1u, set.size());
    EXPECT_TRUE(set.checkConsistency());
}

TEST(StringSetC, ManyMembersAcrossGrowth) {
    StringSetC set(false);
    for (int i = 0; i < 500; ++i) {
        set.add(s("k" + std::to_string(i)));
    }
    for (int i = 0; i < 500; i += 2) {
        set.remove(s("k" + std::to_string(i)));
    }
    EXPECT_EQ(250u, set.size());
    for (int i = 0; i < 500; ++i) {
        EXPECT_EQ(i % 2 == 1, set.contains(s("k" + std::to_string(i))) != 0) << i;
    }
    EXPECT_TRUE(set.checkConsistency());
}

TEST(StringSetC, HashesFollowTheCaseRule) {
    const StringC upper = s("ABC");
    EXPECT_EQ(upper.hashCodeCI(), StringSetC(true).hashOf(&upper));
    EXPECT_EQ(upper.hashCode(), StringSetC(false).hashOf(&upper));
}

TEST(StringSetC, EntryDeletedWhileInTheSetLeavesIt) {
    StringSetC set(false);
    set.add(s("a"));
    set.add(s("b"));
    const StringC a = s("a");
    delete set.get(&a);
    EXPECT_EQ(1u, set.size());
    EXPECT_FALSE(set.contains(a));
    EXPECT_TRUE(set.contains(s("b")));
}

TEST(StringSetC, DumpWritesEachMember) {
    StringSetC set(false);
    set.add(s("solo"));
    FILE* out = tmpfile();
    ASSERT_NE(nullptr, out);
    set.dump(out);
    rewind(out);
    char text[512] = {0};
    const size_t n = fread(text, 1, sizeof(text) - 1, out);
    fclose(out);
    const std::string dumped(text, n);
    const StringC solo = s("solo");
    char expected[128];
    snprintf(expected, sizeof(expected), "\"solo\"@%p(0x%lX)", static_cast<void*>(set.get(&solo)),
             static_cast<unsigned long>(solo.hashCode() & set.bits_mask));
    EXPECT_NE(std::string::npos, dumped.find(expected)) << dumped;
}

}  // namespace
