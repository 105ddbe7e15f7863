// Identifier values: text, report, SQL and binary forms, parsing, the
// well-known constants and the byte swaps.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/comlib/ComGuidC.h"
#include "common/comlib/JexSwap.h"
#include "common/string/api/Sys8C.h"
#include "common/testsupport/LayoutCheck.h"

namespace {

static_assert(sizeof(ComGuidC) == 16, "ComGuidC is the 16-byte record");
static_assert(FIELD_OFFSET(ComGuidC, m_Data1) == 0, "field order");
static_assert(FIELD_OFFSET(ComGuidC, m_Data2) == 4, "field order");
static_assert(FIELD_OFFSET(ComGuidC, m_Data3) == 6, "field order");
static_assert(FIELD_OFFSET(ComGuidC, m_Data4) == 8, "field order");
static_assert(offsetof(JEXGUID, Data4) == 8, "JEXGUID field order");

std::string text(const StringC& s) {
    Sys8C bytes(s);
    return std::string(bytes.value(), bytes.bytes());
}

const ComGuidC c_sample(0x00112233, 0x4455, 0x6677, 0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE,
                        0xFF);

TEST(ComGuidTest, FourFormsOfTheSample) {
    EXPECT_EQ(text(c_sample), "{00112233-4455-6677-8899-AABBCCDDEEFF}");
    EXPECT_EQ(text(c_sample.SqlString()), "0x00112233445566778899AABBCCDDEEFF");
    EXPECT_EQ(text(c_sample.ReportUrlString()), "33221100-5544-7766-8899-AABBCCDDEEFF");
    U8BitT bytes[16];
    c_sample.toBinary(bytes);
    const U8BitT expected[16] = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77,
                                 0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF};
    EXPECT_EQ(0, memcmp(bytes, expected, 16));
    EXPECT_TRUE(ComGuidC(expected) == c_sample);
}

TEST(ComGuidTest, ConversionsKeepEveryField) {
    const JexGuidT g = c_sample;
    EXPECT_EQ(g.Data1, 0x00112233u);
    EXPECT_EQ(g.Data2, 0x4455u);
    EXPECT_EQ(g.Data3, 0x6677u);
    EXPECT_EQ(g.Data4[7], 0xFFu);
    ComGuidC copy;
    EXPECT_TRUE(copy.IsNull());
    copy = g;
    EXPECT_TRUE(copy == c_sample);
    EXPECT_TRUE(copy == g);
    copy.m_Data4[3] ^= 1;
    EXPECT_FALSE(copy == c_sample);
    copy.SetNull();
    EXPECT_TRUE(copy.IsNull());
    EXPECT_TRUE(copy == GUID_NULL);
}

TEST(ComGuidTest, WellKnownIdentifiers) {
    EXPECT_EQ(text(ComGuidC(IID_IUnknown)), "{00000000-0000-0000-C000-000000000046}");
    EXPECT_EQ(text(ComGuidC(IID_IClassFactory)), "{00000001-0000-0000-C000-000000000046}");
    EXPECT_EQ(text(ComGuidC(GUID_NULL)), "{00000000-0000-0000-0000-000000000000}");
    EXPECT_TRUE(IID_IUnknown != IID_IClassFactory);
}

struct ParseCaseT {
    const char* text;
    bool ok;
    const char* braceForm;  // when ok
};

TEST(ComGuidTest, ParsingTable) {
    const ParseCaseT cases[] = {
        {"{00112233-4455-6677-8899-AABBCCDDEEFF}", true, "{00112233-4455-6677-8899-AABBCCDDEEFF}"},
        {"{00112233-4455-6677-8899-aabbccddeeff}", true, "{00112233-4455-6677-8899-AABBCCDDEEFF}"},
        {"{1-2-3-8899-AABBCCDDEEFF}", true, "{00000001-0002-0003-8899-AABBCCDDEEFF}"},
        {"{00112233-4455-6677-8899-AABBCCDDEEFF} and more", true,
         "{00112233-4455-6677-8899-AABBCCDDEEFF}"},
        {"{00112233-4455-6677-8899-AABBCCDDEEFF", true, "{00112233-4455-6677-8899-AABBCCDDEEFF}"},
        {"00112233-4455-6677-8899-AABBCCDDEEFF}", false, nullptr},
        {" {00112233-4455-6677-8899-AABBCCDDEEFF}", false, nullptr},
        {"{00112233-4455-6677-8899-AABBCCDDEE}", false, nullptr},
        {"{00112233-4455-6677-8899}", false, nullptr},
        {"", false, nullptr},
        {"{zz112233-4455-6677-8899-AABBCCDDEEFF}", false, nullptr},
    };
    for (const ParseCaseT& c : cases) {
        ComGuidC g = c_sample;
        const JexResultT r = g.fromSys8(c.text);
        if (c.ok) {
            EXPECT_EQ(r, 0) << c.text;
            EXPECT_EQ(text(g), c.braceForm) << c.text;
        } else {
            EXPECT_EQ(r, toJexResult(0x80000006u)) << c.text;
            EXPECT_LT(r, 0) << c.text;
            EXPECT_TRUE(g.IsNull()) << c.text;
        }
    }
    ComGuidC g = c_sample;
    EXPECT_EQ(g.fromSys8(nullptr), toJexResult(0x80000006u));
    EXPECT_TRUE(g.IsNull());
    EXPECT_EQ(g.fromString(StringC("{00112233-4455-6677-8899-AABBCCDDEEFF}", "utf8")), 0);
    EXPECT_TRUE(g == c_sample);
}

TEST(ComGuidTest, ByteSwaps) {
    EXPECT_EQ(JexSwap16(0x1234), 0x3412);
    EXPECT_EQ(JexSwap32(0x11223344u), 0x44332211u);
    EXPECT_EQ(JexSwap32(JexSwap32(0xDEADBEEFu)), 0xDEADBEEFu);
}

}  // namespace
