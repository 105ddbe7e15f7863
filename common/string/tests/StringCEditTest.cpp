// substitute, transform, trims and prefix escapes as tables of cases.
#include <gtest/gtest.h>

#include <string>

#include "common/cmnlib/tests/ForkChild.h"
#include "common/string/api/StringC.h"
#include "common/string/tests/CollectionTestUtil.h"

namespace {

using coltest::s;
using coltest::str;

TEST(StringCEdit, SubstituteTable) {
    struct CaseT {
        const char* text;
        const char* from;
        const char* to;
        bool all;
        ssize_t after;
        bool ignoreCase;
        const char* expected;
    };
    const CaseT cases[] = {
        {"aaa", "a", "aa", true, -1, false, "aaaaaa"},
        {"ABC abc", "b", "x", true, -1, true, "AxC axc"},
        {"ABC abc", "b", "x", true, -1, false, "ABC axc"},
        {"abab", "ab", "x", false, -1, false, "xab"},
        {"abab", "ab", "x", true, -1, false, "xx"},
        {"abab", "ab", "x", true, 0, false, "abx"},
        {"abab", "AB", "x", false, 1, true, "abx"},
        {"a-b-c", "-", "", true, -1, false, "abc"},
        {"aabb", "ab", "", true, -1, false, "ab"},
        {"abc", "", "x", true, -1, false, "abc"},
        {"abc", "d", "x", true, -1, false, "abc"},
        {"", "a", "x", true, -1, false, ""},
        {"\xC3\xA9\xE2\x82\xAC\xC3\xA9", "\xE2\x82\xAC", "$", true, -1, false, "\xC3\xA9$\xC3\xA9"},
        {"\xC3\x89t\xC3\xA9", "\xC3\xA9", "e", true, -1, true, "ete"},
        {"x", "x", "xyx", true, -1, false, "xyx"},
    };
    for (const CaseT& c : cases) {
        SCOPED_TRACE(testing::Message() << "'" << c.text << "' '" << c.from << "' -> '" << c.to << "'");
        const StringC text = s(c.text);
        EXPECT_EQ(c.expected,
                  str(text.substitute(s(c.from), s(c.to), c.all, c.after, c.ignoreCase)));
        EXPECT_EQ(c.text, str(text));  // the source is left alone
    }
}

TEST(StringCEdit, TransformTable) {
    struct CaseT {
        const char* text;
        const char* from;
        const char* to;
        bool all;
        ssize_t after;
        const char* expected;
    };
    const CaseT cases[] = {
        {"hello", "lo", "LO", true, -1, "heLLO"},
        {"hello", "lo", "LO", false, -1, "heLlo"},
        {"hello", "lo", "LO", true, 3, "hellO"},
        {"hello", "", "", true, -1, "hello"},
        {"a/b\\c", "/\\", "\\/", true, -1, "a\\b/c"},       // swapped without re-replacing
        {"caf\xC3\xA9", "\xC3\xA9", "\xE2\x82\xAC", true, -1, "caf\xE2\x82\xAC"},
        {"aXa", "aa", "bc", true, -1, "bXb"},                // the first index of a repeated character
    };
    for (const CaseT& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.expected, str(s(c.text).transform(s(c.from), s(c.to), c.all, c.after)));
    }
}

TEST(StringCEdit, TransformWithSetsOfDifferentLengthsIsABrokenInvariant) {
    cmntest::TempDirT dir;
    cmntest::ChildResultT ended = cmntest::runChild(dir.path(), "", [] {
        (void)s("abc").transform(s("abc"), s("x"), true, -1);
        return 0;
    });
    EXPECT_TRUE(ended.m_exited);
    EXPECT_EQ(1, ended.m_code);
    EXPECT_NE(std::string::npos, cmntest::readFile(dir.file("assert.log"))
                                     .find("to_chars.length() == from_chars.length()"));

    // A continuing process ignores the characters without a partner.
    cmntest::ChildResultT continued = cmntest::runChild(dir.path(), "ASSERT_CONTINUE", [] {
        return str(s("abcab").transform(s("abc"), s("x"), true, -1)) == "xbcxb" ? 7 : 8;
    });
    EXPECT_TRUE(continued.m_exited);
    EXPECT_EQ(7, continued.m_code);
}

TEST(StringCEdit, TrimTable) {
    struct CaseT {
        const char* text;
        const char* excess;
        const char* left;
        const char* right;
    };
    const CaseT cases[] = {
        {"   ", " ", "", ""},
        {"x  ", " ", "x  ", "x"},
        {"  x", " ", "x", "  x"},
        {" \tx\t ", " \t", "x\t ", " \tx"},
        {"", " ", "", ""},
        {"abc", "", "abc", "abc"},
        {"xxaxx", "x", "axx", "xxa"},
        {"\xC3\xA9\xC3\xA9" "a\xC3\xA9", "\xC3\xA9", "a\xC3\xA9", "\xC3\xA9\xC3\xA9" "a"},
    };
    for (const CaseT& c : cases) {
        SCOPED_TRACE(c.text);
        StringC left = s(c.text);
        left.ltrim(s(c.excess));
        EXPECT_EQ(c.left, str(left));
        StringC right = s(c.text);
        right.rtrim(s(c.excess));
        EXPECT_EQ(c.right, str(right));
    }
}

TEST(StringCEdit, TrimChangesOnlyThisHandle) {
    const StringC original = s("  shared  ");
    StringC copy = original;
    copy.ltrim(s(" "));
    copy.rtrim(s(" "));
    EXPECT_EQ("shared", str(copy));
    EXPECT_EQ("  shared  ", str(original));
}

TEST(StringCEdit, PrefixEscapeTable) {
    struct CaseT {
        const char* text;
        const char* special;
        UCS4T escape;
        const char* escaped;
    };
    const CaseT cases[] = {
        {"a,b\\c", ",", '\\', "a\\,b\\\\c"},
        {"", ",", '\\', ""},
        {"abc", "", '\\', "abc"},
        {"\\\\", "", '\\', "\\\\\\\\"},
        {"a;b=c", ";=", '%', "a%;b%=c"},
        {"1\xE2\x82\xAC", "\xE2\x82\xAC", 0xA7, "1\xC2\xA7\xE2\x82\xAC"},
    };
    for (const CaseT& c : cases) {
        SCOPED_TRACE(c.text);
        const StringC escaped = s(c.text).PrefixEscape(s(c.special), c.escape);
        EXPECT_EQ(c.escaped, str(escaped));
        EXPECT_EQ(c.text, str(escaped.PrefixUnescape(c.escape)));
    }
}

TEST(StringCEdit, PrefixUnescapeTable) {
    struct CaseT {
        const char* text;
        const char* plain;
    };
    const CaseT cases[] = {
        {"a\\,b\\\\c", "a,b\\c"}, {"ab\\", "ab"},   {"\\", ""},     {"\\\\", "\\"},
        {"\\a\\b", "ab"},         {"plain", "plain"}, {"", ""},     {"\\\\\\", "\\"},
    };
    for (const CaseT& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.plain, str(s(c.text).PrefixUnescape('\\')));
    }
}

}  // namespace
