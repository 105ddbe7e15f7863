// Changes of strings: appending, inserting, removing, case mapping, and the
// cached position across edits.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/string/api/StringC.h"
#include "common/string/tests/StringTestUtil.h"

using namespace strtest;

namespace {

const std::string c_eAcute = "\xC3\xA9";   // U+00E9
const std::string c_han = "\xE4\xB8\xAD";  // U+4E2D

StringC A(const char* s) { return StringC(s, StringC::CC_ASCII); }

// Characters of a string read one by one by index.
std::vector<UCS4T> charsOf(const StringC& s) {
    std::vector<UCS4T> out;
    for (size_t i = 0; i < s.length(); ++i) {
        out.push_back(s[static_cast<ssize_t>(i)]);
    }
    return out;
}

}  // namespace

TEST(StringChange, RemoveTable) {
    struct CaseT {
        std::string text;
        size_t at;
        ssize_t len;
        std::string want;
    };
    const CaseT cases[] = {
        {"abcdef", 1, 2, "adef"},
        {"abcdef", 0, -1, ""},
        {"abcdef", 3, -1, "abc"},
        {"abcdef", 4, 100, "abcd"},
        {"abcdef", 2, 0, "abcdef"},
        {"abcdef", 6, 1, "abcdef"},
        {"a" + c_eAcute + c_han + "b", 1, 2, "ab"},
        {"a" + c_eAcute + c_han + "b", 2, -1, "a" + c_eAcute},
        {c_han + c_han + c_han, 0, 1, c_han + c_han},
    };
    for (const CaseT& c : cases) {
        for (const StringC& original : {u8(c.text), vu8(c.text)}) {
            StringC s = original;
            s.remove(c.at, c.len);
            EXPECT_EQ(bytesOf(s), c.want) << c.text << " at " << c.at << " len " << c.len;
            EXPECT_EQ(s.length(), u8(c.want).length());
            EXPECT_EQ(bytesOf(original), c.text);  // the shared body is untouched
        }
    }
    StringC e = A("xyz");
    e.erase();
    EXPECT_TRUE(e.isEmpty());
}

TEST(StringChange, InsertTable) {
    struct CaseT {
        std::string text;
        size_t pos;
        std::string add;
        std::string want;
    };
    const CaseT cases[] = {
        {"abc", 0, "X", "Xabc"},
        {"abc", 1, "XY", "aXYbc"},
        {"abc", 3, "X", "abcX"},
        {"abc", 1, "", "abc"},
        {"", 0, "X", "X"},
        {c_han + c_eAcute, 1, "-" + c_han, c_han + "-" + c_han + c_eAcute},
        {c_han + c_eAcute, 2, "!", c_han + c_eAcute + "!"},
    };
    for (const CaseT& c : cases) {
        StringC s = u8(c.text);
        s.insert(c.pos, u8(c.add));
        EXPECT_EQ(bytesOf(s), c.want) << c.text << " at " << c.pos;
        EXPECT_EQ(s.length(), u8(c.want).length());
    }
}

// An indexed read before an edit at position 0 leaves a cached position that
// the edit must not let survive.
TEST(StringChange, CachedPositionAfterEditsAtTheStart) {
    const std::string text = c_han + "a" + c_eAcute + c_han + "b" + c_eAcute;
    StringC s = u8(text);
    s.Unshare();
    EXPECT_EQ(s[4], static_cast<UCS4T>('b'));
    s.remove(0, 1);
    EXPECT_EQ(charsOf(s), (std::vector<UCS4T>{'a', 0xE9, 0x4E2D, 'b', 0xE9}));
    EXPECT_EQ(s[3], static_cast<UCS4T>('b'));
    s.insert(0, u8(c_eAcute + c_eAcute));
    EXPECT_EQ(s[3], 0xE9u);
    EXPECT_EQ(s[5], static_cast<UCS4T>('b'));
    EXPECT_EQ(s.find('b'), 5);
    s.insert(2, u8(c_han));
    EXPECT_EQ(s[2], 0x4E2Du);
    EXPECT_EQ(s[6], static_cast<UCS4T>('b'));
    s.remove(3, 2);
    EXPECT_EQ(charsOf(s), (std::vector<UCS4T>{0xE9, 0xE9, 0x4E2D, 0x4E2D, 'b', 0xE9}));
    // Reads from the end, then from the start again.
    EXPECT_EQ(s[5], 0xE9u);
    EXPECT_EQ(s[0], 0xE9u);
    EXPECT_EQ(s.rfind(0x4E2D), 3);
    EXPECT_EQ(s[1], 0xE9u);
}

// A pure ASCII text that was searched and shortened must not keep a cached
// position beyond its new end once it stops being pure ASCII.
TEST(StringChange, StaleCacheAfterAsciiBecomesMultibyte) {
    StringC s = A("hello world");
    s.Unshare();
    EXPECT_EQ(s.find('w'), 6);
    s.remove(2, -1);
    s += static_cast<UCS4T>(0x4E2D);
    s += static_cast<UCS4T>(0x4E2D);
    s += static_cast<UCS4T>('z');
    EXPECT_EQ(charsOf(s), (std::vector<UCS4T>{'h', 'e', 0x4E2D, 0x4E2D, 'z'}));
    EXPECT_EQ(s.length(), 5u);
}

TEST(StringChange, AppendKeepsTheCount) {
    StringC s = A("ab");
    s += static_cast<UCS4T>(0xE9);
    s += static_cast<UCS4T>(0x1F600);
    EXPECT_EQ(countOf(s), 4);
    EXPECT_EQ(s.length(), 4u);
    EXPECT_EQ(s[3], 0x1F600u);
    s += u8(c_han);
    EXPECT_EQ(s.length(), 5u);
    EXPECT_EQ(bytesOf(s + A("!")), bytesOf(s) + "!");
    EXPECT_EQ(bytesOf(s + static_cast<UCS4T>('?')), bytesOf(s) + "?");
    EXPECT_EQ(s.length(), 5u);
}

TEST(StringChange, BufferGrowsByHalfRoundedTo32) {
    StringC s;
    s += static_cast<UCS4T>('x');
    std::vector<size_t> capacities = {implOf(s).numAlloc};
    for (int i = 0; i < 400; ++i) {
        s += static_cast<UCS4T>('x');
        if (implOf(s).numAlloc != capacities.back()) {
            capacities.push_back(implOf(s).numAlloc);
        }
    }
    EXPECT_EQ(capacities, (std::vector<size_t>{8, 32, 64, 128, 224, 352, 544}));
    // A large request takes what it needs, rounded to 8.
    StringC big = A("ab");
    big.Unshare();
    big += StringC(std::string(1000, 'q').c_str(), StringC::CC_ASCII);
    EXPECT_EQ(implOf(big).numAlloc, 1008u);
}

TEST(StringChange, CaseMappingTable) {
    struct CaseT {
        std::string text;
        std::string upper;
        std::string lower;
    };
    const CaseT cases[] = {
        {"Hello, World 42", "HELLO, WORLD 42", "hello, world 42"},
        {"caf" + c_eAcute, "CAF\xC3\x89", "caf" + c_eAcute},
        {"\xC3\xBF", "\xC5\xB8", "\xC3\xBF"},  // ÿ -> Ÿ
        {"\xC4\xB0x", "\xC4\xB0X", "ix"},      // İ lowers to i (2 -> 1 byte)
        {"a\xC4\xB1", "AI", "a\xC4\xB1"},      // ı uppers to I
        {"\xE2\x84\xAA"
         "a",
         "\xE2\x84\xAA"
         "A",
         "ka"},                            // KELVIN SIGN lowers to k
        {"\xC5\xBFz", "SZ", "\xC5\xBFz"},  // long s uppers to S
        {c_han + "q", c_han + "Q", c_han + "q"},
        {std::string("a\0b", 3), std::string("A\0B", 3), std::string("a\0b", 3)},
        {"", "", ""},
    };
    for (const CaseT& c : cases) {
        const StringC s = u8(c.text);
        const StringC upper = s.asUpper();
        const StringC lower = s.asLower();
        EXPECT_EQ(bytesOf(upper), c.upper) << c.text;
        EXPECT_EQ(bytesOf(lower), c.lower) << c.text;
        EXPECT_EQ(upper.length(), s.length()) << c.text;
        EXPECT_EQ(lower.length(), s.length()) << c.text;
        EXPECT_EQ(implOf(upper).numBytes, c.upper.size());
        EXPECT_EQ(bytesOf(s), c.text);
        // Indexed reads after a mapping that changed the byte length.
        if (s.length() > 0) {
            const size_t last = s.length() - 1;
            EXPECT_EQ(lower[static_cast<ssize_t>(last)], u8(c.lower)[static_cast<ssize_t>(last)]);
        }
    }
}

TEST(StringChange, UnshareMakesAPrivateCopy) {
    const StringC a = u8("x" + c_han);
    StringC b = a;
    b.Unshare();
    EXPECT_NE(bodyOf(a), bodyOf(b));
    EXPECT_FALSE(b.str->isShared());
    EXPECT_EQ(bytesOf(b), bytesOf(a));
    const StringImplI* own = bodyOf(b);
    b.Unshare();
    EXPECT_EQ(bodyOf(b), own);
    StringC fromStatic(static_cast<UCS4T>('k'));
    fromStatic.Unshare();
    EXPECT_FALSE(fromStatic.str->isShared());
    EXPECT_EQ(bytesOf(fromStatic), "k");
}
