// The table keyed by text, and the elements it makes itself.
#include <gtest/gtest.h>

#include <string>

#include "common/hshlib/StringHashTblC.h"

namespace {

const StringHashElementC* asString(void* p) {
    return static_cast<const StringHashElementC*>(static_cast<HashElementC*>(p));
}

// The elements a caller makes unlink themselves before they go.
class CallerElementC : public StringHashElementC {
public:
    explicit CallerElementC(const char* text) : StringHashElementC(text) {}
    ~CallerElementC() override { HeDeleteElement(); }
};

TEST(StringHashTblTest, HashOfTheText) {
    StringHashTblC table;
    const std::pair<const char*, UIntT> cases[] = {{"ab", 9}, {"\xff", 3}, {"", 0}};
    for (const auto& c : cases) {
        StringHashElementC e(c.first);
        EXPECT_EQ(c.second, table.HtHash(31, &e)) << c.first;
    }
    StringHashElementC hello("hello world");
    EXPECT_EQ(23u, table.HtHash(47, &hello));
}

TEST(StringHashTblTest, FindsCaseSensitively) {
    StringHashTblC table;
    EXPECT_TRUE(table.HtAdd("Alpha"));
    EXPECT_TRUE(table.HtAdd("beta"));
    ASSERT_NE(nullptr, table.HtFind("Alpha"));
    EXPECT_STREQ("Alpha", asString(table.HtFind("Alpha"))->GetString());
    EXPECT_EQ(nullptr, table.HtFind("alpha"));
    EXPECT_EQ(nullptr, table.HtFind("gamma"));
    EXPECT_EQ(2, table.load);
}

TEST(StringHashTblTest, NullTextIsEmpty) {
    StringHashElementC e(nullptr);
    EXPECT_STREQ("", e.GetString());
    StringHashTblC table;
    EXPECT_TRUE(table.HtAdd(static_cast<const char*>(nullptr)));
    EXPECT_NE(nullptr, table.HtFind(""));
}

// The leak checker at exit sees any element the table made and lost.
TEST(StringHashTblTest, FreesTheElementsItMade) {
    StringHashTblC table;
    for (int i = 0; i < 200; ++i) table.HtAdd(std::to_string(i % 50).c_str());
    EXPECT_EQ(50, table.load) << "replaced elements are freed";
    EXPECT_TRUE(table.HtDelete(table.HtFind("7"), nullptr));
    EXPECT_EQ(nullptr, table.HtFind("7"));
    void* eight = table.HtFind("8");
    EXPECT_TRUE(table.HtDeleteByAddress(static_cast<HashElementC*>(eight)));
    HashElementC* handed = nullptr;
    EXPECT_TRUE(table.HtDelete(table.HtFind("9"), &handed));
    ASSERT_NE(nullptr, handed);
    EXPECT_STREQ("9", static_cast<StringHashElementC*>(handed)->GetString());
    delete handed;  // handed back: the caller's now
    table.HtClear(false);
    EXPECT_EQ(0, table.load);
    table.HtAdd("left for the destructor");
}

TEST(StringHashTblTest, LeavesTheCallersElementsToTheCaller) {
    CallerElementC mine("x");
    CallerElementC other("x");
    {
        StringHashTblC table;
        EXPECT_TRUE(table.HtAdd(&mine, nullptr));
        EXPECT_EQ(&mine, table.HtFind("x"));
        EXPECT_TRUE(table.HtAdd("x"));  // replaces mine without deleting it
        EXPECT_EQ(nullptr, mine.he_link_p);
        HashElementC* old = nullptr;
        EXPECT_TRUE(table.HtAdd(&other, &old));
        EXPECT_NE(nullptr, old) << "the table's own element is handed back when asked";
        delete old;
        EXPECT_TRUE(table.HtDelete(&other, nullptr));
        EXPECT_EQ(nullptr, other.he_link_p) << "the caller's element is not deleted";
        table.HtAdd(&other, nullptr);
        table.HtClear(false);
        EXPECT_EQ(nullptr, other.he_link_p);
        table.HtAdd(&mine, nullptr);
    }
    EXPECT_EQ(nullptr, mine.he_link_p) << "the destructor unlinks the caller's element";
    EXPECT_STREQ("x", mine.GetString());
}

}  // namespace
