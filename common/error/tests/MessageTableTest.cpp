// The shared message table: look-up by code, rows in their order, and the
// problem text of each record form.
#include <gtest/gtest.h>

#include <string>

#include "common/error/api/MessageTableC.h"

namespace {

constexpr MessageT c_rows[] = {
    {0xE0990002, MESSAGE_RECORD("e", "Second %1$S")},
    {0xE0990001, MESSAGE_RECORD("w", "First")},
    {0xE0990002, MESSAGE_RECORD("i", "Shadowed")},
};
constexpr MessageTableC c_table(c_rows);

// The look-up is usable where a constant is needed.
static_assert(c_table.size() == 3, "every row counts");
static_assert(c_table.Find(0xE0990001) == &c_rows[1], "found by code");
static_assert(c_table.Record(0xE0990003) == nullptr, "no row, no record");

#define TEST_MESSAGES(M)                         \
    M(Open, 0xE0990010, "e", "Cannot open %1$S") \
    M(Done, 0xE0990011, "i", "Done")
TEST_MESSAGES(MESSAGE_NAMES)
MESSAGE_TABLE(c_testMessages, TEST_MESSAGES)

TEST(MessageTableTest, NamedRowsAndTheirTable) {
    EXPECT_EQ(c_msgOpen, 0xE0990010);
    EXPECT_STREQ(c_txtDone, "\001\001i\001Done");
    ASSERT_EQ(c_testMessages.size(), 2u);
    EXPECT_STREQ(c_testMessages.Record(c_msgOpen), c_txtOpen);
    EXPECT_EQ(c_testMessages.begin()[1].m_code, c_msgDone);
}

TEST(MessageTableTest, FindsTheFirstRowOfACode) {
    EXPECT_STREQ(c_table.Record(0xE0990002), "\001\001e\001Second %1$S");
    EXPECT_STREQ(c_table.Record(0xE0990001), "\001\001w\001First");
    EXPECT_EQ(c_table.Find(0), nullptr);
    EXPECT_EQ(c_table.Record(0x1E0990001), nullptr) << "all 64 bits of the code count";
    std::string order;
    for (const MessageT& m : c_table) order += std::to_string(m.m_code & 0xF);
    EXPECT_EQ(order, "212");
}

TEST(MessageTableTest, TextOfEachRecordForm) {
    struct CaseT {
        const char* m_record;
        const char* m_text;
    } const cases[] = {
        {"\001\001e\001Cannot open '%1$S'", "Cannot open '%1$S'"},
        {"\001style\001w\001Problem\001Reason", "Problem\001Reason"},
        {"\001\001e", ""},
        {"\001", ""},
        {"{w} Disk full", "Disk full"},
        {"{w}\tDisk full", "Disk full"},
        {"{w}Disk", "Disk"},
        {"{w", ""},
        {"Plain %s", "Plain %s"},
        {"", ""},
    };
    for (const CaseT& c : cases) EXPECT_STREQ(MessageText(c.m_record), c.m_text) << c.m_record;
    EXPECT_EQ(MessageText(nullptr), nullptr);
}

}  // namespace
