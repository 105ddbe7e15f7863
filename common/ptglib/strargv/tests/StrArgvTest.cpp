#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/ptglib/strargv/StrArgv.h"

namespace {

TEST(StrArgvTest, FieldsAsATable) {
    struct CaseT {
        const char* text;
        const char* seps;
        std::vector<std::string> fields;
    } cases[] = {
        {"a,b,", ",", {"a", "b", ""}},
        {"", ",", {}},
        {"abc", ",", {"abc"}},
        {",", ",", {"", ""}},
        {"a,,b", ",", {"a", "", "b"}},
        {"a, b;c\td", ";, \t", {"a", "", "b", "c", "d"}},
        {"a b", "", {"a b"}},
    };
    for (const CaseT& c : cases) {
        std::string copy = c.text;
        int counted = 0;
        EXPECT_EQ(static_cast<int>(c.fields.size()), StrArgv(&counted, nullptr, c.seps, &copy[0]))
            << c.text;
        EXPECT_EQ(c.text, copy) << "counting leaves the text alone";
        std::vector<char*> argv(static_cast<size_t>(counted) + 1, &copy[0]);
        int n = 0;
        ASSERT_EQ(counted, StrArgv(&n, argv.data(), c.seps, &copy[0])) << c.text;
        for (int i = 0; i < n; ++i) EXPECT_EQ(c.fields[static_cast<size_t>(i)], argv[static_cast<size_t>(i)]) << c.text;
        EXPECT_EQ(nullptr, argv[static_cast<size_t>(n)]) << c.text;
    }
}

TEST(StrArgvTest, AddsToTheCountItIsGiven) {
    char text[] = "x,y";
    char* argv[5] = {};
    int n = 2;
    EXPECT_EQ(4, StrArgv(&n, argv, ",", text));
    EXPECT_EQ(nullptr, argv[0]);
    EXPECT_STREQ("x", argv[2]);
    EXPECT_STREQ("y", argv[3]);
    EXPECT_EQ(nullptr, argv[4]);
    EXPECT_EQ(4, n);
}

}  // namespace
