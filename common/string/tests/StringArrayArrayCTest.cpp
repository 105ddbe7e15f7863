// StringArrayArrayC: which operations delete the arrays and which only drop them.
#include <gtest/gtest.h>

#include "common/string/api/StringArrayArrayC.h"
#include "common/string/tests/CollectionTestUtil.h"
#include "common/testsupport/SlotIndex.h"

using testsupport::vtableSlot;

namespace {

using coltest::items;
using coltest::ItemsT;
using coltest::s;

// Counts its deletions.
class CountedArrayC : public StringArrayC {
public:
    explicit CountedArrayC(int* deaths, const char* first) : m_deaths(deaths) { add(s(first)); }
    ~CountedArrayC() override { ++*m_deaths; }

private:
    int* m_deaths;
};

static_assert(sizeof(StringArrayArrayC) == sizeof(ObjArrayC), "no fields beyond the object array");

TEST(StringArrayArrayC, SlotOrder) {
    EXPECT_EQ(2, vtableSlot(&StringArrayArrayC::clear));
    EXPECT_EQ(3, vtableSlot(static_cast<void (StringArrayArrayC::*)(void*)>(
                     &StringArrayArrayC::destroy)));
    EXPECT_EQ(4, vtableSlot(&StringArrayArrayC::resize));
}

TEST(StringArrayArrayC, AddInsertAndReadPastTheEnd) {
    int deaths = 0;
    StringArrayArrayC arrays;
    arrays.add(new CountedArrayC(&deaths, "b"));
    arrays.add(0, new CountedArrayC(&deaths, "a"));
    ASSERT_EQ(2u, arrays.size());
    EXPECT_EQ((ItemsT{"a"}), items(*arrays[0]));
    EXPECT_EQ((ItemsT{"b"}), items(*arrays[1]));
    EXPECT_EQ(nullptr, arrays[2]);
    EXPECT_EQ(nullptr, arrays[100]);
    arrays.destroyAll();
    EXPECT_EQ(2, deaths);
}

TEST(StringArrayArrayC, DestroyDeletesClearAndDestructionOnlyDrop) {
    int deaths = 0;
    CountedArrayC* kept1 = new CountedArrayC(&deaths, "k1");
    CountedArrayC* kept2 = new CountedArrayC(&deaths, "k2");
    {
        StringArrayArrayC arrays;
        arrays.add(new CountedArrayC(&deaths, "x"));
        arrays.add(kept1);
        arrays.destroy(size_t{0});
        EXPECT_EQ(1, deaths);
        ASSERT_EQ(1u, arrays.size());
        EXPECT_EQ(kept1, arrays[0]);
        arrays.clear();
        EXPECT_EQ(0u, arrays.size());
        EXPECT_EQ(1, deaths);
        arrays.add(kept2);
    }
    EXPECT_EQ(1, deaths);
    EXPECT_EQ((ItemsT{"k1"}), items(*kept1));
    delete kept1;
    delete kept2;
    EXPECT_EQ(3, deaths);
}

}  // namespace
