// Where a body keeps its text: a short text whose UTF-8 length is known
// before decoding shares the body's allocation, with the capacity a buffer of
// its own would have had; changes that outgrow it move it to its own buffer.
#include <gtest/gtest.h>

#include <string>

#include "common/i18n/TextEncodingNames.h"
#include "common/string/api/StringC.h"
#include "common/string/impl/StringImplC.h"
#include "common/string/tests/StringTestUtil.h"

using namespace strtest;

namespace {

const std::string c_eAcute = "\xC3\xA9";  // U+00E9

bool textIsInline(const StringC& s) {
    const StringImplC& body = implOf(s);
    return body.data == reinterpret_cast<const UTF8T*>(&body + 1);
}

TEST(StringBodyText, ShortKnownTextsLiveInTheBody) {
    struct CaseT {
        const char* name;
        std::string bytes;
        const char* encoding;
        std::string utf8;
        bool inlined;
        long chars;  // the count known at construction
        size_t capacity;
    };
    const std::string y255(255, 'y');
    const std::string y256(256, 'y');
    const CaseT cases[] = {
        {"vutf8", "ab" + c_eAcute, StringC::CC_VALID_UTF8, "ab" + c_eAcute, true, -1, 8},
        {"vutf8 spelt in capitals", "abc", "VUTF8", "abc", true, -1, 8},
        {"vutf8 in mixed case", "abc", "vUtF8", "abc", true, -1, 8},
        {"ascii", "hello", StringC::CC_ASCII, "hello", true, 5, 8},
        {"system-8, ASCII text", "hello", "System-8", "hello", true, 5, 8},
        {"iso-8859-1, ASCII text", std::string(20, 'x'), StringC::CC_LATIN1, std::string(20, 'x'),
         true, 20, 24},
        {"utf8, ASCII text", "hello world", StringC::CC_UTF8, "hello world", true, 11, 16},
        {"iso-8859-1, decoded", "caf\xE9", StringC::CC_LATIN1, "caf" + c_eAcute, false, 4, 8},
        {"utf8, well-formed", "caf" + c_eAcute, StringC::CC_UTF8, "caf" + c_eAcute, true, 4, 8},
        {"utf8, decoded", "caf\xC0\xAF", StringC::CC_UTF8, "caf\xEF\xBF\xBD", false, 4, 8},
        {"utf16le", std::string("a\0b\0", 4), StringC::CC_UTF16LE, "ab", false, 2, 8},
        {"the largest inline text", y255, StringC::CC_VALID_UTF8, y255, true, -1, 256},
        {"one byte more", y256, StringC::CC_VALID_UTF8, y256, false, -1, 264},
    };
    for (const CaseT& c : cases) {
        SCOPED_TRACE(c.name);
        const StringC s(c.bytes.data(), c.bytes.size(), c.encoding);
        EXPECT_EQ(bytesOf(s), c.utf8);
        EXPECT_EQ(textIsInline(s), c.inlined);
        EXPECT_EQ(countOf(s), c.chars);
        EXPECT_EQ(implOf(s).numAlloc, c.capacity);
        EXPECT_EQ(implOf(s).numBytes, c.utf8.size());
    }
}

TEST(StringBodyText, NewBodiesOfTheOtherRoadsAreInlineToo) {
    StringC empty = StringC();
    empty.Unshare();  // a new, unshared body with only the terminator
    EXPECT_TRUE(textIsInline(empty));
    EXPECT_EQ(implOf(empty).numAlloc, 8u);
    EXPECT_EQ(countOf(empty), 0);

    const StringC whole = vu8("prefix-" + c_eAcute + "-suffix");
    const StringC part = whole.substr(3, 6);
    EXPECT_TRUE(textIsInline(part));
    EXPECT_EQ(bytesOf(part), "fix-" + c_eAcute + "-");
    EXPECT_EQ(countOf(part), 6);
}

TEST(StringBodyText, GrowingMovesTheTextToItsOwnBuffer) {
    StringC s = vu8("abcdef");
    ASSERT_TRUE(textIsInline(s));
    s += static_cast<UCS4T>('g');  // 8 bytes with the terminator: still fits
    EXPECT_TRUE(textIsInline(s));
    s += static_cast<UCS4T>('h');
    EXPECT_FALSE(textIsInline(s));
    EXPECT_EQ(bytesOf(s), "abcdefgh");
    EXPECT_EQ(implOf(s).numAlloc, 32u);  // grown from 8 as any buffer of 8 grows

    StringC t = vu8("xyz");
    t.insert(1, vu8(std::string(40, '-')));
    EXPECT_FALSE(textIsInline(t));
    EXPECT_EQ(bytesOf(t), "x" + std::string(40, '-') + "yz");

    StringC doubled = vu8("0123456");
    doubled += doubled;
    EXPECT_EQ(bytesOf(doubled), "0123456"
                                "0123456");
}

TEST(StringBodyText, ChangesInPlaceKeepTheInlineText) {
    StringC s = vu8("Hello " + c_eAcute);
    s.toUpper();
    EXPECT_TRUE(textIsInline(s));
    EXPECT_EQ(bytesOf(s), "HELLO \xC3\x89");
    s.remove(0, 2);
    EXPECT_TRUE(textIsInline(s));
    EXPECT_EQ(bytesOf(s), "LLO \xC3\x89");
    // A mapping that changes the byte length writes the text anew.
    StringC dotless = vu8("a\xC4\xB1");
    dotless.toUpper();
    EXPECT_FALSE(textIsInline(dotless));
    EXPECT_EQ(bytesOf(dotless), "AI");
}

TEST(StringBodyText, EncodingNamesMatchIgnoringLetterCaseOnly) {
    struct CaseT {
        const char* given;
        const char* known;
        bool match;
    };
    const CaseT cases[] = {
        {"vutf8", "vutf8", true},     {"VUTF8", "vutf8", true},   {"VuTf8", "vutf8", true},
        {"vutf8", "VUTF8", true},     {"vutf", "vutf8", false},   {"vutf80", "vutf8", false},
        {"vutf9", "vutf8", false},    {"", "vutf8", false},       {"", "", true},
        {"system\r8", "system-8", false}, {"wchar\x7ft", "wchar_t", false},
        {"UTF16LE", "utf16le", true}, {"utf16", "utf16le", false},
    };
    for (const CaseT& c : cases) {
        EXPECT_EQ(TextEncodingNameMatches(c.given, c.known), c.match) << c.given << " / " << c.known;
        EXPECT_EQ(StringImplC::IsEncoding(c.given, c.known), c.match) << c.given << " / " << c.known;
    }
}

}  // namespace
