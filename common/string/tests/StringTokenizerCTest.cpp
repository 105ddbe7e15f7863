// Splitting, joining, escaping and stripping, as tables of cases.
#include <gtest/gtest.h>

#include "common/string/api/StringArrayC.h"
#include "common/string/api/StringC.h"
#include "common/string/api/StringTokenizerC.h"
#include "common/string/tests/CollectionTestUtil.h"

namespace {

using coltest::ItemsT;
using coltest::makeArray;
using coltest::s;
using coltest::str;
using coltest::takeItems;

struct SplitCaseT {
    const char* text;
    const char* delimiters;
    bool stripWhite;
    bool allowEmpty;
    ItemsT expected;
};

TEST(StringTokenizerC, TokenizeTable) {
    const SplitCaseT cases[] = {
        {" a , b ,", ",", true, false, {"a", "b"}},
        {" a , b ,", ",", true, true, {"a", "b", ""}},
        {" a , b ,", ",", false, false, {" a ", " b "}},
        {"a,,b", ",", false, false, {"a", "b"}},
        {"a,,b", ",", false, true, {"a", "", "b"}},
        {"", ",", true, true, {}},
        {"", ",", false, false, {}},
        {",", ",", false, true, {"", ""}},
        {"abc", ",", false, false, {"abc"}},
        {"a;b,c", ",;", false, false, {"a", "b", "c"}},
        {"a b", "", false, false, {"a b"}},
        {" \t ", ",", true, true, {""}},
        {" \t ", ",", true, false, {}},
        {"a\n, b", ",", true, false, {"a\n", "b"}},        // only blank and tab are stripped
        {"x\xE2\x82\xAC" "y\xE2\x82\xAC", "\xE2\x82\xAC", false, true, {"x", "y", ""}},
        {"\xC3\xA9,\xC3\xA8", ",", false, false, {"\xC3\xA9", "\xC3\xA8"}},
        {"a\\,b", ",", false, false, {"a\\", "b"}},         // no escape character here
    };
    for (const SplitCaseT& c : cases) {
        SCOPED_TRACE(testing::Message() << "'" << c.text << "' by '" << c.delimiters << "'");
        EXPECT_EQ(c.expected, takeItems(StringTokenizerC::Tokenize(s(c.text), s(c.delimiters),
                                                                   c.stripWhite, c.allowEmpty)));
        // split without an escape character is Tokenize.
        for (UCS4T none : {0xFFFEu, 0xFFFFu, 0x1FFFEu}) {
            EXPECT_EQ(c.expected, takeItems(s(c.text).split(s(c.delimiters), c.stripWhite,
                                                            c.allowEmpty, none)));
        }
    }
}

TEST(StringTokenizerC, PrefixEscapeTokenizeTable) {
    const SplitCaseT cases[] = {
        {"a\\,b,c", ",", false, false, {"a\\,b", "c"}},
        // An escaped escape character does not protect the delimiter after it.
        {"a\\\\,b", ",", false, false, {"a\\\\", "b"}},
        {"a\\\\\\,b", ",", false, false, {"a\\\\\\,b"}},
        {"\\,,\\,", ",", false, true, {"\\,", "\\,"}},
        {"a\\", ",", false, false, {"a\\"}},
        {"a,\\", ",", false, true, {"a", "\\"}},
        {"\\a,b", ",", false, false, {"\\a", "b"}},
        {" a\\, , b ", ",", true, false, {"a\\,", "b"}},
        {",", ",", false, true, {"", ""}},
        {"", ",", false, true, {}},
    };
    for (const SplitCaseT& c : cases) {
        SCOPED_TRACE(testing::Message() << "'" << c.text << "'");
        EXPECT_EQ(c.expected, takeItems(StringTokenizerC::PrefixEscapeTokenize(
                                  s(c.text), s(c.delimiters), c.stripWhite, c.allowEmpty, '\\')));
        EXPECT_EQ(c.expected,
                  takeItems(s(c.text).split(s(c.delimiters), c.stripWhite, c.allowEmpty, '\\')));
    }
}

// Joining with escapes and splitting again gives the same items, including
// items that hold the delimiter and the escape character.
TEST(StringTokenizerC, EscapedJoinSplitsBackIntoTheSameItems) {
    struct RoundTripT {
        const char* delimiter;
        UCS4T escape;
        ItemsT items;
    };
    const RoundTripT cases[] = {
        {",", '\\', {"a", "b"}},
        {",", '\\', {"a,b", "c"}},
        {",", '\\', {"a\\", "b"}},
        {",", '\\', {"\\", "\\\\", ","}},
        {",", '\\', {"\\,", ",\\", "\\,\\"}},
        {",", '\\', {"", "x", ""}},
        {",", '\\', {",,", "", ",,"}},
        {",", '\\', {"a\\\\,", "\\"}},
        {",", '\\', {}},
        {";", '%', {"50%;", "%%", ";"}},
        {";", '%', {"a\\;b"}},
        {";", '\\', {"a,b;c", "d;", ""}},
        {"\xE2\x82\xAC", 0xA7, {"\xE2\x82\xAC\xC2\xA7", "\xC2\xA7"}},  // euro and section sign
    };
    for (const RoundTripT& c : cases) {
        SCOPED_TRACE(testing::Message() << "delimiter '" << c.delimiter << "' escape " << c.escape);
        const StringArrayC original = makeArray(c.items);
        const StringC joined =
            StringTokenizerC::PrefixEscapeCompose(original, s(c.delimiter), c.escape);
        StringArrayC* pieces = joined.split(s(c.delimiter), false, true, c.escape);
        ItemsT back;
        for (size_t i = 0; i < pieces->size(); ++i) {
            back.push_back(str((*pieces)[i].PrefixUnescape(c.escape)));
        }
        delete pieces;
        EXPECT_EQ(c.items, back) << "joined: " << str(joined);
    }
}

TEST(StringTokenizerC, ComposeTable) {
    struct ComposeCaseT {
        ItemsT items;
        const char* delimiter;
        const char* expected;
    };
    const ComposeCaseT cases[] = {
        {{}, ",", ""},
        {{"x"}, ",", "x"},
        {{"a", "b", "c"}, ",", "a,b,c"},
        {{"a", "b"}, ",;", "a,;b"},
        {{"", ""}, ",", ","},
        {{"a", "b"}, "", "ab"},
    };
    for (const ComposeCaseT& c : cases) {
        EXPECT_EQ(c.expected, str(StringTokenizerC::Compose(makeArray(c.items), s(c.delimiter))));
    }
}

TEST(StringTokenizerC, PrefixEscapeComposeEscapesDelimiterAndEscape) {
    const StringArrayC tokens = makeArray({"a,b", "c\\", "d"});
    EXPECT_EQ("a\\,b,c\\\\,d", str(StringTokenizerC::PrefixEscapeCompose(tokens, s(","), '\\')));
}

TEST(StringTokenizerC, StripWhiteTable) {
    struct StripCaseT {
        const char* text;
        const char* white;
        const char* expected;
    };
    const StripCaseT cases[] = {
        {"  x y\t", " \t", "x y"},
        {" \t ", " \t", ""},
        {"", " \t", ""},
        {"x", " \t", "x"},
        {" \r\n1.2-3\r\n", " \t\r\n", "1.2-3"},
        {"--a-b--", "-", "a-b"},
        {" x ", "", " x "},
    };
    for (const StripCaseT& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.expected, str(StringTokenizerC::StripWhite(s(c.text), s(c.white))));
    }
}

TEST(StringTokenizerC, WhiteSpaceIsBlankAndTab) {
    EXPECT_EQ(" \t", str(StringTokenizerC::m_whiteSpace));
}

}  // namespace
