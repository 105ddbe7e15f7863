// Bit sets and character strings of the stl_ family.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/stllib/stl_BitsetC.h"
#include "common/stllib/stl_StringC.h"

namespace {

void setBit(stl_BitsetC& bits, int i) { *static_cast<unsigned char*>(bits[i]) = 1; }

stl_BitsetC bitsOf(int n, const std::vector<int>& set) {
    stl_BitsetC bits(n);
    for (int i : set) setBit(bits, i);
    return bits;
}

std::string text(const stl_BitsetC& bits) {
    std::string out;
    for (int i = 0; i < bits.size(); ++i) out += *static_cast<unsigned char*>(bits[i]) ? '1' : '0';
    return out;
}

TEST(StlBitsetTest, DefaultSetAndOr) {
    stl_BitsetC bits;
    EXPECT_EQ(32, bits.size());
    EXPECT_EQ(0ul, bits.to_ulong());
    bits |= bitsOf(32, {0, 3});
    EXPECT_EQ(9ul, bits.to_ulong());
    bits |= bitsOf(8, {1});  // only the common positions
    EXPECT_EQ(11ul, bits.to_ulong());
    bits |= bitsOf(40, {2, 35});
    EXPECT_EQ(15ul, bits.to_ulong());
    EXPECT_EQ(0, stl_BitsetC(0).size());
    EXPECT_EQ(0, stl_BitsetC(-3).size());
}

TEST(StlBitsetTest, ToUlong) {
    struct CaseT {
        int m_n;
        std::vector<int> m_bits;
        unsigned long m_value;
    };
    const CaseT cases[] = {
        {32, {}, 0},
        {32, {0}, 1},
        {32, {30}, 0x40000000ul},
        {32, {31}, 0xFFFFFFFF80000000ul},  // a signed 32-bit term, widened
        {32, {0, 31}, 0xFFFFFFFF80000001ul},
        {40, {32}, 1},  // shift counts are taken modulo 32
        {40, {0, 32}, 2},
        {40, {33, 1}, 4},
        {64, {63}, 0xFFFFFFFF80000000ul},
        {64, {31, 63}, 0xFFFFFFFF00000000ul},
        {0, {}, 0},
    };
    for (const CaseT& c : cases) {
        SCOPED_TRACE(testing::Message() << c.m_n << " bits, value " << c.m_value);
        EXPECT_EQ(c.m_value, bitsOf(c.m_n, c.m_bits).to_ulong());
    }
    EXPECT_TRUE(bitsOf(32, {32 - 32, 4}) == bitsOf(40, {4, 32}));
    EXPECT_FALSE(bitsOf(32, {1}) == bitsOf(32, {2}));
}

TEST(StlBitsetTest, Assignment) {
    struct CaseT {
        int m_n;
        std::vector<int> m_bits;
        int m_otherN;
        std::vector<int> m_otherBits;
        std::string m_result;
    };
    const CaseT cases[] = {
        {4, {0}, 4, {1, 3}, "0101"},   {6, {0, 4, 5}, 3, {1}, "010000"},  // further bits become 0
        {3, {0}, 6, {1, 2, 5}, "011"},  // only the common leading bits
        {3, {0, 2}, 0, {}, "101"},      // an empty other: unchanged
        {0, {}, 3, {1}, ""},
    };
    for (const CaseT& c : cases) {
        SCOPED_TRACE(c.m_result);
        stl_BitsetC bits = bitsOf(c.m_n, c.m_bits);
        bits = bitsOf(c.m_otherN, c.m_otherBits);
        EXPECT_EQ(c.m_result, text(bits));
    }
    stl_BitsetC self = bitsOf(3, {1});
    const auto& same = self;
    self = same;  // self-assignment
    EXPECT_EQ("010", text(self));
}

TEST(StlBitsetTest, ACopyHasCellsOfItsOwn) {
    stl_BitsetC original = bitsOf(4, {2});
    stl_BitsetC copy(original);
    setBit(copy, 0);
    EXPECT_EQ("0010", text(original));
    EXPECT_EQ("1010", text(copy));
}

TEST(StlStringTest, AppendLengthData) {
    stl_StringC s;
    EXPECT_EQ(0, s.length());
    EXPECT_EQ(nullptr, s.data());
    s.append("ab");
    s.append("c");
    s.append("");
    s.append(nullptr);
    EXPECT_EQ(3, s.length());
    EXPECT_STREQ("abc", s.data());
    s.append("\xc3\xa9");  // bytes above 0x7F keep their value
    EXPECT_STREQ("abc\xc3\xa9", s.data());
    EXPECT_EQ(5, s.length());
}

TEST(StlStringTest, CopiesHoldEverythingAppendedSoFar) {
    stl_StringC s;
    s.append("ab");
    stl_StringC early(s);
    s.append("cd");
    stl_StringC late(s);
    EXPECT_STREQ("ab", early.data());
    EXPECT_STREQ("abcd", late.data());
    late.append("e");
    EXPECT_STREQ("abcd", s.data());

    stl_StringC assigned;
    assigned.append("old text");
    const char* old_data = assigned.data();
    EXPECT_STREQ("old text", old_data);
    assigned = s;
    EXPECT_STREQ("abcd", assigned.data());
    const auto& same = assigned;
    assigned = same;  // self-assignment
    EXPECT_STREQ("abcd", assigned.data());
    stl_StringC empty;
    assigned = empty;
    EXPECT_EQ(0, assigned.length());
    EXPECT_EQ(nullptr, assigned.data());
}

}  // namespace
