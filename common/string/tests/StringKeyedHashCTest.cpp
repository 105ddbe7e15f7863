// StringKeyedHashC with caller element classes: lookups, duplicates, case,
// ownership and elements deleted while in the table.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "common/string/api/StringKeyedHashC.h"
#include "common/string/tests/CollectionTestUtil.h"
#include "common/testsupport/LayoutCheck.h"
#include "common/testsupport/SlotIndex.h"

using testsupport::vtableSlot;

namespace {

using coltest::s;
using coltest::str;

static_assert(FIELD_OFFSET(StringKeyedHashElemC, keyval) == 8, "the key follows the vptr");
static_assert(FIELD_OFFSET(StringKeyedHashElemC, hash_next) == 16, "then the link");
static_assert(FIELD_OFFSET(StringKeyedHashElemC, hash_val) == 24, "then the hash");
static_assert(FIELD_OFFSET(StringKeyedHashC, case_indep) == sizeof(HashTableC), "after the table");

// A caller element that counts its deletions.
class TaggedElemC : public StringKeyedHashElemC {
public:
    TaggedElemC(const char* key, int tag, int* deaths)
        : StringKeyedHashElemC(s(key)), m_tag(tag), m_deaths(deaths) {}
    ~TaggedElemC() override { ++*m_deaths; }
    int m_tag;

private:
    int* m_deaths;
};

int tagOf(HashElemI* element) {
    return element == nullptr ? -1 : static_cast<TaggedElemC*>(element)->m_tag;
}

TEST(StringKeyedHashC, ElementSlotOrderIsThatOfHashElemI) {
    EXPECT_EQ(2, vtableSlot(&StringKeyedHashElemC::next_p));
    EXPECT_EQ(3, vtableSlot(&StringKeyedHashElemC::prev_p));
    EXPECT_EQ(5, vtableSlot(&StringKeyedHashElemC::hash_r));
    EXPECT_EQ(6, vtableSlot(&StringKeyedHashElemC::key));
    EXPECT_EQ(7, vtableSlot(&StringKeyedHashElemC::matches));
    EXPECT_EQ(8, vtableSlot(&StringKeyedHashElemC::destroy));
    EXPECT_EQ(9, vtableSlot(static_cast<void (StringKeyedHashElemC::*)(FILE*, HashValT)>(
                     &StringKeyedHashElemC::dump)));
}

TEST(StringKeyedHashC, TableSlotOrderIsThatOfHashTableC) {
    EXPECT_EQ(2, vtableSlot(&StringKeyedHashC::hashOf));
    EXPECT_EQ(3, vtableSlot(&StringKeyedHashC::matches));
}

TEST(StringKeyedHashC, NewElementIsInNoTable) {
    int deaths = 0;
    TaggedElemC element("k", 1, &deaths);
    EXPECT_EQ(nullptr, element.hash_next);
    EXPECT_EQ(0u, element.hash_val);
    EXPECT_FALSE(element.inSomeTable());
    EXPECT_EQ(&element.keyval, element.key());
}

TEST(StringKeyedHashC, EqualKeysCoexistNewestFirst) {
    int deaths = 0;
    StringKeyedHashC table(false);
    table.add(new TaggedElemC("dup", 1, &deaths));
    table.add(new TaggedElemC("other", 9, &deaths));
    table.add(new TaggedElemC("dup", 2, &deaths));
    const StringC dup = s("dup");
    HashElemI* first = table.get(&dup);
    EXPECT_EQ(2, tagOf(first));
    EXPECT_EQ(1, tagOf(table.next(first, &dup)));
    EXPECT_EQ(nullptr, table.next(table.next(first, &dup), &dup));
    const StringC upper = s("DUP");
    EXPECT_EQ(nullptr, table.get(&upper));

    HashElemI* replaced = table.put(new TaggedElemC("dup", 3, &deaths));
    EXPECT_EQ(2, tagOf(replaced));
    EXPECT_EQ(3, tagOf(table.get(&dup)));
    replaced->destroy();
    EXPECT_EQ(1, deaths);
    EXPECT_EQ(3u, table.size());
}

TEST(StringKeyedHashC, CaseIndependentKeys) {
    int deaths = 0;
    StringKeyedHashC table(true);
    table.add(new TaggedElemC("Content-Type", 1, &deaths));
    const StringC lower = s("content-type");
    EXPECT_EQ(1, tagOf(table.get(&lower)));
    EXPECT_TRUE(table.destroy(&lower));
    EXPECT_EQ(1, deaths);
    EXPECT_EQ(0u, table.size());
    EXPECT_EQ(lower.hashCodeCI(), table.hashOf(&lower));
    EXPECT_EQ(lower.hashCode(), StringKeyedHashC(false).hashOf(&lower));
}

TEST(StringKeyedHashC, ElementDeletedByItsOwnerLeavesTheTableFirst) {
    int deaths = 0;
    StringKeyedHashC table(false);
    TaggedElemC* a = new TaggedElemC("a", 1, &deaths);
    table.add(a);
    table.add(new TaggedElemC("b", 2, &deaths));
    delete a;
    EXPECT_EQ(1, deaths);
    EXPECT_EQ(1u, table.size());
    const StringC keyA = s("a");
    EXPECT_EQ(nullptr, table.get(&keyA));
    EXPECT_TRUE(table.checkConsistency());
}

TEST(StringKeyedHashC, ClearUnlinksAndDestructionDestroys) {
    int deaths = 0;
    std::vector<TaggedElemC*> cleared;
    {
        StringKeyedHashC table(false);
        for (int i = 0; i < 40; ++i) {
            cleared.push_back(new TaggedElemC(("k" + std::to_string(i)).c_str(), i, &deaths));
            table.add(cleared.back());
        }
        table.clear();
        EXPECT_EQ(0u, table.size());
    }
    EXPECT_EQ(0, deaths);  // cleared elements are no longer the table's
    for (TaggedElemC* element : cleared) {
        EXPECT_FALSE(element->inSomeTable());
        delete element;
    }
    EXPECT_EQ(40, deaths);
    {
        StringKeyedHashC table(false);
        for (int i = 0; i < 40; ++i) {
            table.add(new TaggedElemC(("k" + std::to_string(i)).c_str(), i, &deaths));
        }
    }
    EXPECT_EQ(80, deaths);
}

TEST(StringKeyedHashC, ElementDumpShowsKeyAddressAndMaskedHash) {
    int deaths = 0;
    TaggedElemC element("name", 1, &deaths);
    element.hash_val = 0x1234;
    FILE* out = tmpfile();
    ASSERT_NE(nullptr, out);
    element.dump(out, 0xFF);
    rewind(out);
    char text[128] = {0};
    const size_t n = fread(text, 1, sizeof(text) - 1, out);
    fclose(out);
    char expected[128];
    snprintf(expected, sizeof(expected), "\"name\"@%p(0x34)", static_cast<void*>(&element));
    EXPECT_EQ(std::string(expected), std::string(text, n));
}

}  // namespace
