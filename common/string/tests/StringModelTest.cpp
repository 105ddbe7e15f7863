// test-unit: alone (file-local names shared with other tests)
// The string model: shared bodies, comparison, searching, substrings and
// hashing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/i18n/Unicode.h"
#include "common/string/api/StringC.h"
#include "common/string/tests/StringTestUtil.h"

using namespace strtest;

namespace {

const std::string c_eAcute = "\xC3\xA9";        // U+00E9
const std::string c_euro = "\xE2\x82\xAC";      // U+20AC
const std::string c_han = "\xE4\xB8\xAD";       // U+4E2D
const std::string c_grin = "\xF0\x9F\x98\x80";  // U+1F600

StringC A(const char* s) { return StringC(s, StringC::CC_ASCII); }

}  // namespace

// ---- Shared bodies ------------------------------------------------------

TEST(StringShared, EmptyStringsShareOneBody) {
    const StringC a;
    const StringC b;
    const StringC c(static_cast<const char*>(nullptr), 0, StringC::CC_UTF16);
    const StringC d("", StringC::CC_UTF8);
    const StringC e(static_cast<const char*>(nullptr), StringC::CC_ASCII);
    EXPECT_EQ(bodyOf(a), bodyOf(b));
    EXPECT_EQ(bodyOf(a), bodyOf(c));
    EXPECT_EQ(bodyOf(a), bodyOf(d));
    EXPECT_EQ(bodyOf(a), bodyOf(e));
    EXPECT_EQ(bodyOf(a), getStringFactory(1)->CreateShared(nullptr, 0, StringC::CC_ASCII));
    EXPECT_EQ(a.length(), 0u);
    EXPECT_TRUE(a.isEmpty());
    EXPECT_EQ(a[0], 0u);
    const StringC x = A("x");
    EXPECT_EQ(a.find('x'), -1);
    EXPECT_EQ(a.rfind('x'), -1);
    EXPECT_EQ(a.find(x), -1);
    EXPECT_EQ(a.rfind(x), -1);
    EXPECT_EQ(a.findAny(x), -1);
    EXPECT_EQ(a.rfindAny(x), -1);
    EXPECT_EQ(a.findNot(x), -1);
    EXPECT_EQ(a.rfindNot(x), -1);
    EXPECT_EQ(a.compare(b), 0);
    EXPECT_LT(a.compare(x), 0);
    EXPECT_EQ(a.utf8Bytes(), 0u);
    EXPECT_EQ(a.utf16Bytes(), 0u);
}

TEST(StringShared, IndexAtTheLengthGivesTheTerminator) {
    const std::vector<StringC> texts = {A("abc"), u8("a" + c_eAcute + c_han), vu8(c_grin + "z"),
                                        StringC(static_cast<UCS4T>('q'))};
    for (const StringC& s : texts) {
        EXPECT_EQ(s[static_cast<ssize_t>(s.length())], 0u) << bytesOf(s);
    }
}

TEST(StringShared, OneCharacterAsciiBodiesAreCached) {
    const StringC fromBytes("A", StringC::CC_ASCII);
    const StringC fromCodePoint(static_cast<UCS4T>(0x41));
    const StringC fromCounted("A", 1, StringC::CC_LATIN1);
    EXPECT_EQ(bodyOf(fromBytes), bodyOf(fromCodePoint));
    EXPECT_EQ(bodyOf(fromBytes), bodyOf(fromCounted));
    EXPECT_TRUE(fromBytes.str->isShared());

    const StringC high("\x80", 1, StringC::CC_LATIN1);
    const StringC high2("\x80", 1, StringC::CC_LATIN1);
    EXPECT_NE(bodyOf(high), bodyOf(high2));
    EXPECT_EQ(high.length(), 1u);
    EXPECT_EQ(high[0], 0x80u);
    EXPECT_EQ(bytesOf(high), "\xC2\x80");

    const StringC nul("\0", 1, StringC::CC_ASCII);
    EXPECT_NE(bodyOf(nul), bodyOf(StringC()));
    EXPECT_EQ(nul.length(), 1u);
    EXPECT_EQ(nul[0], 0u);
    EXPECT_EQ(StringC(static_cast<UCS4T>(0)).length(), 1u);
}

TEST(StringShared, ChangingACopyNeverChangesTheCachedBody) {
    StringC a(static_cast<UCS4T>('a'));
    const StringC other(static_cast<UCS4T>('a'));
    a += static_cast<UCS4T>('b');
    EXPECT_EQ(bytesOf(a), "ab");
    EXPECT_EQ(bytesOf(other), "a");
    EXPECT_EQ(bytesOf(StringC(static_cast<UCS4T>('a'))), "a");

    StringC b(static_cast<UCS4T>('a'));
    b += A("xyz");
    b.toUpper();
    EXPECT_EQ(bytesOf(b), "AXYZ");
    EXPECT_EQ(bytesOf(other), "a");

    StringC e;
    e += static_cast<UCS4T>('z');
    e.insert(0, A("y"));
    EXPECT_EQ(bytesOf(e), "yz");
    EXPECT_TRUE(StringC().isEmpty());
}

TEST(StringShared, CopiesShareUntilChanged) {
    StringC a = u8("caf" + c_eAcute);
    StringC b = a;
    EXPECT_EQ(bodyOf(a), bodyOf(b));
    EXPECT_TRUE(a.str->isShared());
    b += static_cast<UCS4T>('!');
    EXPECT_NE(bodyOf(a), bodyOf(b));
    EXPECT_EQ(bytesOf(a), "caf" + c_eAcute);
    EXPECT_EQ(bytesOf(b), "caf" + c_eAcute + "!");
    EXPECT_FALSE(b.str->isShared());
    const StringImplI* own = bodyOf(b);
    b += static_cast<UCS4T>('?');  // in place now
    EXPECT_EQ(bodyOf(b), own);

    // Appending to an empty target takes the other body.
    StringC empty;
    empty += a;
    EXPECT_EQ(bodyOf(empty), bodyOf(a));
    // Appending to a shared body makes a new concatenation.
    StringC c = a;
    c += A("xy");
    EXPECT_EQ(bytesOf(c), "caf" + c_eAcute + "xy");
    EXPECT_EQ(c.length(), 6u);
    EXPECT_EQ(bytesOf(a), "caf" + c_eAcute);
}

TEST(StringShared, AppendingOrInsertingItself) {
    StringC s = u8("a" + c_han);
    s.Unshare();
    s += s;
    EXPECT_EQ(bytesOf(s), "a" + c_han + "a" + c_han);
    EXPECT_EQ(s.length(), 4u);
    StringC t = A("xyz");
    t.Unshare();
    for (int i = 0; i < 6; ++i) {
        t.insert(1, t);
    }
    EXPECT_EQ(t.length(), 3u * 64);
    EXPECT_EQ(bytesOf(t.head(5)), "xxxxx");
    EXPECT_EQ(bytesOf(t.tail(4)), "yzyz");
}

TEST(StringShared, ConstructorsFromEveryKindOfInput) {
    const UTF16T utf16[] = {'h', 0xE9, 0xD83D, 0xDE00, 0};
    const wchar_t wide[] = {L'w', 0x4E2D, 0x1F600, 0};
    EXPECT_EQ(bytesOf(StringC(utf16)), "h" + c_eAcute + c_grin);
    EXPECT_EQ(bytesOf(StringC(wide)), "w" + c_han + c_grin);
    EXPECT_EQ(bytesOf(StringC(wide, 2)), "w" + c_han);
    EXPECT_EQ(bytesOf(StringC(A("ab"), u8(c_euro))), "ab" + c_euro);
    EXPECT_EQ(StringC(A("ab"), u8(c_euro)).length(), 3u);
    EXPECT_EQ(bytesOf(StringC(reinterpret_cast<const U8BitT*>("\xE9t\xE9"), StringC::CC_LATIN1)),
              c_eAcute + "t" + c_eAcute);
    EXPECT_EQ(bytesOf(StringC(static_cast<UCS4T>(0x20AC))), c_euro);
    EXPECT_TRUE(StringC(static_cast<const UTF16T*>(nullptr)).isEmpty());
    EXPECT_TRUE(StringC(static_cast<const wchar_t*>(nullptr)).isEmpty());
}

TEST(StringShared, CountIsKnownAfterDecodingButNotForValidUtf8) {
    const StringC valid = vu8("a" + c_eAcute + c_han);
    EXPECT_EQ(countOf(valid), -1);
    EXPECT_EQ(valid.length(), 3u);
    EXPECT_EQ(countOf(valid), 3);

    const StringC system(("a" + c_eAcute + c_han).c_str(), StringC::CC_SYS8);
    EXPECT_EQ(countOf(system), 3);
    const StringC ascii("plain", StringC::CC_SYS8);
    EXPECT_EQ(countOf(ascii), 5);
}

// ---- Comparison ---------------------------------------------------------

namespace {

int sign(int v) { return (v > 0) - (v < 0); }

struct OrderCaseT {
    std::string a;
    std::string b;
    int compare;  // sign
    int collate;  // sign
    int nat;      // sign of compareNat, case-dependent
    int natCI;    // sign of compareNat, case-independent
};

}  // namespace

TEST(StringOrder, CompareCollateAndNaturalOrder) {
    const OrderCaseT cases[] = {
        {"ab", "abc", -1, -1, -1, -1},
        {"abc", "b", -1, -1, -1, -1},
        {"z", c_eAcute, -1, -1, -1, -1},
        {"same", "same", 0, 0, 0, 0},
        {"ABC", "abd", -1, -1, -1, -1},
        {"ABC", "abc", -1, 0, -1, 0},
        {"file9", "file10", 1, 1, -1, -1},
        {"a01", "a1", -1, -1, 0, 0},
        {"a1", "aa", -1, -1, -1, -1},
        {"x", "1", 1, 1, 1, 1},
        {"abc", "abd", -1, -1, -1, -1},
        {"abc", "ab", 1, 1, 1, 1},
        {"", "a", -1, -1, -1, -1},
        {"a\xD9\xA3", "a2", 1, 1, 1, 1},  // ARABIC-INDIC DIGIT THREE is 3
        {"v2.10", "v2.9", -1, -1, 1, 1},
    };
    for (const OrderCaseT& c : cases) {
        const StringC a = u8(c.a);
        const StringC b = u8(c.b);
        EXPECT_EQ(sign(a.compare(b)), c.compare) << c.a << " / " << c.b;
        EXPECT_EQ(sign(a.collate(b)), c.collate) << c.a << " / " << c.b;
        EXPECT_EQ(sign(a.str->compareNat(*b.str, false)), c.nat) << c.a << " / " << c.b;
        EXPECT_EQ(sign(a.str->compareNat(*b.str, true)), c.natCI) << c.a << " / " << c.b;
        EXPECT_EQ(sign(b.compare(a)), -c.compare) << c.b << " / " << c.a;
    }
    EXPECT_EQ(u8("ab").compare(u8("abc")), -1);  // byte count difference
    EXPECT_EQ(u8("b").compare(u8("a")), 1);
}

TEST(StringOrder, EqualityAndCaseIndependentEquality) {
    EXPECT_TRUE(A("abc") == u8("abc"));
    EXPECT_FALSE(A("abc") == A("abd"));
    EXPECT_TRUE(A("abc") != A("ab"));
    EXPECT_TRUE(A("abc") < A("abd"));
    EXPECT_TRUE(A("abd") >= A("abc"));
    EXPECT_TRUE(A("ABC").equalCI(A("abc")));
    EXPECT_FALSE(u8("Stra\xC3\x9F"
                    "e")
                     .equalCI(A("STRASSE")));
    EXPECT_TRUE(u8("\xC3\x89t\xC3\xA9").equalCI(u8("\xC3\xA9T\xC3\x89")));
}

TEST(StringOrder, CollateFoldsAsciiAsTheCaseTables) {
    for (UCS4T c = 1; c < 0x80; ++c) {
        for (UCS4T d : {UCS4T('a'), UCS4T('Z'), UCS4T('_'), UCS4T('@'), UCS4T('`'), c}) {
            const StringC x = StringC(c) + A("x");
            const StringC y = StringC(d) + A("x");
            const long want = static_cast<long>(UCS4ToLower(c)) - static_cast<long>(UCS4ToLower(d));
            EXPECT_EQ(sign(x.collate(y)), sign(static_cast<int>(want))) << c << " " << d;
        }
    }
}

TEST(StringOrder, EmbeddedNulIsAnOrdinaryCharacter) {
    const StringC a = u8(std::string("ab\0c", 4));
    const StringC b = u8(std::string("ab\0d", 4));
    const StringC prefix = u8(std::string("ab\0", 3));
    EXPECT_LT(a.compare(b), 0);
    EXPECT_LT(a.collate(b), 0);
    EXPECT_LT(a.str->compareNat(*b.str, true), 0);
    EXPECT_GT(a.compare(prefix), 0);
    EXPECT_GT(a.collate(prefix), 0);
    // The other text ends inside a run of NULs of this one.
    const StringC kelvin = u8("\xE2\x84\xAA");  // KELVIN SIGN lowers to k
    const StringC nuls = u8(std::string("k\0\0\0\0\0", 6));
    EXPECT_GT(nuls.collate(kelvin), 0);
    EXPECT_FALSE(a == b);
}

// ---- Searching ----------------------------------------------------------

namespace {

struct FindCaseT {
    const char* what;
    ssize_t got;
    ssize_t want;
};

}  // namespace

TEST(StringFind, BananaTable) {
    const StringC banana = A("banana");
    const StringC ana = A("ana");
    const FindCaseT cases[] = {
        {"find a after -1", banana.find('a', -1), 1},
        {"find a after 1", banana.find('a', 1), 3},
        {"rfind a before end", banana.rfind('a', -1), 5},
        {"rfind a before 5", banana.rfind('a', 5), 3},
        {"find ana after -1", banana.find(ana, -1), 1},
        {"find ana after 1", banana.find(ana, 1), 3},
        {"find ana after 3", banana.find(ana, 3), -1},
        {"rfind ana before end", banana.rfind(ana, -1), 3},
        {"rfind ana before 5", banana.rfind(ana, 5), 1},
        {"rfind ana before 3", banana.rfind(ana, 3), -1},
        {"find empty", banana.find(StringC(), -1), -1},
        {"rfind empty", banana.rfind(StringC(), -1), -1},
        {"findAny xn", banana.findAny(A("xn"), -1), 2},
        {"findNot ab", banana.findNot(A("ab"), -1), 2},
        {"rfindNot a", banana.rfindNot(A("a"), -1), 4},
        {"rfindAny b", banana.rfindAny(A("b"), -1), 0},
        {"findAny empty set", banana.findAny(StringC(), -1), -1},
        {"findNot empty set", banana.findNot(StringC(), -1), 0},
        {"find z", banana.find('z', -1), -1},
        {"find after the last", banana.find('a', 5), -1},
        {"find longer", banana.find(A("bananas"), -1), -1},
    };
    for (const FindCaseT& c : cases) {
        EXPECT_EQ(c.got, c.want) << c.what;
    }
}

TEST(StringFind, MultibyteTextTable) {
    // Positions: 0 a, 1 é, 2 中, 3 b, 4 é, 5 😀, 6 中, 7 é
    const std::string text = "a" + c_eAcute + c_han + "b" + c_eAcute + c_grin + c_han + c_eAcute;
    for (const StringC& s : {u8(text), vu8(text)}) {
        const StringC eHan = u8(c_eAcute + c_han);
        const FindCaseT cases[] = {
            {"find é", s.find(0xE9), 1},
            {"find é after 1", s.find(0xE9, 1), 4},
            {"find 😀", s.find(0x1F600), 5},
            {"rfind é", s.rfind(0xE9), 7},
            {"rfind é before 7", s.rfind(0xE9, 7), 4},
            {"rfind 中 before 6", s.rfind(0x4E2D, 6), 2},
            {"find b", s.find('b'), 3},
            {"find é中", s.find(eHan), 1},
            {"find é中 after 1", s.find(eHan, 1), -1},
            {"rfind é中", s.rfind(eHan), 1},
            {"rfind 中é", s.rfind(u8(c_han + c_eAcute)), 6},
            {"findAny 😀b", s.findAny(u8(c_grin + "b")), 3},
            {"findNot aé", s.findNot(u8("a" + c_eAcute)), 2},
            {"rfindNot é", s.rfindNot(u8(c_eAcute)), 6},
            {"rfindAny b before 3", s.rfindAny(A("b"), 3), -1},
            {"find U+FFFD", s.find(0xFFFD), -1},
        };
        for (const FindCaseT& c : cases) {
            EXPECT_EQ(c.got, c.want) << c.what;
        }
        // The cached positions of the finds keep indexed reads right.
        EXPECT_EQ(s[5], 0x1F600u);
        EXPECT_EQ(s[1], 0xE9u);
        EXPECT_EQ(s[7], 0xE9u);
        EXPECT_EQ(s[8], 0u);
    }
}

TEST(StringFind, EmbeddedNulDoesNotEndTheText) {
    const StringC s = u8(std::string("a\0b", 3) + c_eAcute + std::string("\0", 1) + c_han);
    EXPECT_EQ(s.length(), 6u);
    EXPECT_EQ(s[2], static_cast<UCS4T>('b'));
    EXPECT_EQ(s[3], 0xE9u);
    EXPECT_EQ(s[5], 0x4E2Du);
    EXPECT_EQ(s.find(0x4E2D), 5);
    EXPECT_EQ(s.find(0), 1);
    EXPECT_EQ(s.rfind(0), 4);
    EXPECT_EQ(s.findNot(u8(std::string("\0a", 2))), 2);
    EXPECT_EQ(s.rfindAny(u8(std::string("\0", 1))), 4);
    const StringC v = vu8(std::string("x\0y", 3) + c_euro);
    EXPECT_EQ(v.length(), 4u);
    EXPECT_EQ(v[3], 0x20ACu);
}

TEST(StringFind, TruncatedLastSequenceStaysInsideTheText) {
    // "vutf8" input cut inside its last character.
    const StringC cut = vu8("ab" + c_han.substr(0, 2));
    EXPECT_EQ(cut.length(), 3u);
    EXPECT_EQ(cut[2], 0xFFFDu);
    EXPECT_EQ(cut[3], 0u);
    EXPECT_EQ(cut.find(0x4E2D), -1);
    EXPECT_EQ(cut.rfind('b'), 1);
    EXPECT_EQ(cut.findNot(A("ab")), 2);
    EXPECT_EQ(cut.rfindNot(A("b")), 2);
    EXPECT_LT(A("abc").collate(cut), 0);
    EXPECT_NE(cut.hashCodeCI(), 0u);
    StringC upper = cut;
    upper.toUpper();
    EXPECT_EQ(upper.length(), 3u);
    EXPECT_EQ(bytesOf(upper), "AB\xEF\xBF\xBD");
    const StringC lone = vu8("\xF0");
    EXPECT_EQ(lone.length(), 1u);
    EXPECT_EQ(lone[0], 0xFFFDu);
}

// Every byte that is not a continuation byte starts a character, so reads
// from the start, from the end and from cached positions agree also on
// malformed "vutf8" text.
TEST(StringFind, MalformedTextReadsTheSameEveryWay) {
    struct CaseT {
        std::string bytes;
        std::vector<UCS4T> chars;
    };
    const CaseT cases[] = {
        {"\xE4"
         "Ab",
         {0xFFFD, 'A', 'b'}},
        {"\x80\x80"
         "a",
         {0xFFFD, 'a'}},
        {"a\xC3\xA9\xA9z", {'a', 0xFFFD, 'z'}},
        {"\xFF\xFEx", {0xFFFD, 0xFFFD, 'x'}},
        {"x\xE4\xB8", {'x', 0xFFFD}},
    };
    for (const CaseT& c : cases) {
        const size_t n = c.chars.size();
        const StringC forward = vu8(c.bytes);
        const StringC backward = vu8(c.bytes);
        const StringC counted = vu8(c.bytes);
        EXPECT_EQ(counted.length(), n) << c.bytes;
        for (size_t i = 0; i < n; ++i) {
            EXPECT_EQ(forward[static_cast<ssize_t>(i)], c.chars[i]) << c.bytes << " at " << i;
            EXPECT_EQ(backward[static_cast<ssize_t>(n - 1 - i)], c.chars[n - 1 - i])
                << c.bytes << " at " << n - 1 - i;
            EXPECT_EQ(counted[static_cast<ssize_t>(n - 1 - i)], c.chars[n - 1 - i]);
        }
        EXPECT_EQ(forward[static_cast<ssize_t>(n)], 0u);
        EXPECT_EQ(backward.rfindNot(StringC()), static_cast<ssize_t>(n - 1));
        EXPECT_EQ(vu8(c.bytes).findNot(StringC(), static_cast<ssize_t>(n - 2)),
                  static_cast<ssize_t>(n - 1));
        EXPECT_EQ(vu8(c.bytes).rfind(c.chars.back()), static_cast<ssize_t>(n - 1)) << c.bytes;
        EXPECT_EQ(vu8(c.bytes).substr(n - 1).length(), 1u);
    }
    const StringC bad = vu8("a\xC3\xA9\xA9z\xE4");
    EXPECT_EQ(bad.find(0xFFFD), 1);
    EXPECT_EQ(bad.find(0xFFFD, 1), 3);
    EXPECT_EQ(bad.rfind(0xFFFD, 3), 1);
    EXPECT_EQ(bad.find(u8("\xEF\xBF\xBDz")), 1);
    EXPECT_EQ(bad.rfind(u8("z\xEF\xBF\xBD")), 2);
    EXPECT_EQ(bad.find(u8("\xC3\xA9")), -1);  // the bytes are there, the character is not
}

TEST(StringFind, StartsWithAndEndsWith) {
    const StringC banana = A("banana");
    EXPECT_FALSE(banana.startsWith(StringC()));
    EXPECT_FALSE(banana.endsWith(StringC()));
    EXPECT_FALSE(A("ban").startsWith(banana));
    EXPECT_FALSE(A("na").endsWith(banana));
    EXPECT_TRUE(banana.startsWith(A("ban")));
    EXPECT_TRUE(banana.endsWith(A("na")));
    EXPECT_TRUE(banana.endsWith(banana));
    EXPECT_FALSE(banana.endsWith(A("an")));
    const StringC multi = u8(c_han + "x" + c_eAcute);
    EXPECT_TRUE(multi.startsWith(u8(c_han)));
    EXPECT_TRUE(multi.endsWith(u8("x" + c_eAcute)));
    EXPECT_FALSE(multi.endsWith(u8(c_han)));
}

// ---- Substrings ---------------------------------------------------------

TEST(StringSubstr, Table) {
    const StringC abc = A("abc");
    EXPECT_EQ(bodyOf(abc.substr(0, -1)), bodyOf(abc));
    EXPECT_TRUE(abc.substr(2, 0).isEmpty());
    EXPECT_EQ(bytesOf(abc.substr(1, 100)), "bc");
    EXPECT_EQ(bytesOf(abc.substr(1)), "bc");
    EXPECT_TRUE(abc.substr(3).isEmpty());
    EXPECT_EQ(bytesOf(abc.head(2)), "ab");
    EXPECT_EQ(bytesOf(abc.tail(2)), "bc");
    EXPECT_EQ(bytesOf(abc.tail(9)), "abc");
    const StringC multi = u8("x" + c_han + c_eAcute + "y" + c_grin);
    EXPECT_EQ(bytesOf(multi.substr(1, 2)), c_han + c_eAcute);
    EXPECT_EQ(bytesOf(multi.substr(3)), "y" + c_grin);
    EXPECT_EQ(multi.substr(3).length(), 2u);
    EXPECT_EQ(bytesOf(multi.tail(1)), c_grin);
    EXPECT_EQ(bytesOf(StringC(*getStringFactory(1)->substr(*multi.str, 2, 1))), c_eAcute);
}

// ---- Hashes -------------------------------------------------------------

TEST(StringHash, CaseIndependentHash) {
    EXPECT_EQ(A("ABC").hashCodeCI(), A("abc").hashCodeCI());
    EXPECT_EQ(A("@").hashCodeCI(), A("`").hashCodeCI());
    EXPECT_NE(A("ab").hashCodeCI(), A("ba").hashCodeCI());
    EXPECT_EQ(u8("\xC3\x89").hashCodeCI(), u8(c_eAcute).hashCodeCI());
    EXPECT_EQ(StringC().hashCodeCI(), 0u);
    // Jenkins one-at-a-time of the single value 0x61.
    U32BitT h = 0x61;
    h += h << 10;
    h ^= h >> 6;
    h += h << 3;
    h ^= h >> 11;
    h += h << 15;
    EXPECT_EQ(A("A").hashCodeCI(), h);
}

TEST(StringHash, HashOfTheUtf8Bytes) {
    EXPECT_EQ(A("abcd").hashCode(), 0x405C1009u);
    EXPECT_EQ(A("abcde").hashCode(), 0xEF058D01u);
    EXPECT_EQ(StringC().hashCode(), 0u);
    EXPECT_EQ(u8("abc").hashCode(), vu8("abc").hashCode());
    EXPECT_NE(A("ABC").hashCode(), A("abc").hashCode());
}
