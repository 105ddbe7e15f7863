// test-unit: alone (file-local names shared with other tests)
// The formatting engine: conversions, flags, positions and bad arguments.
#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstring>
#include <ctime>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "common/string/api/ArgListC.h"
#include "common/string/tests/CollectionTestUtil.h"
#include "common/string/tests/FormatTestUtil.h"
#include "common/string/impl/FormatEngineC.h"

namespace {

using coltest::s;
using coltest::str;

std::string fmt(const char* format, const ArgListC& args = ArgListNull) {
    return str(StringC::format(s(format), args));
}

typedef fmttest::FormatDirTest FormatTest;

struct CaseT {
    const char* format;
    ArgListC args;
    const char* expected;
};

void runTable(const CaseT* cases, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        SCOPED_TRACE(cases[i].format);
        EXPECT_EQ(cases[i].expected, fmt(cases[i].format, cases[i].args));
    }
}

// Decimal digits are written two at a time: every length, both ends of each.
TEST_F(FormatTest, DecimalNumbersOfEveryLength) {
    std::vector<ULongLongT> values = {18446744073709551615ULL};
    for (ULongLongT power = 1; power <= 1000000000000000000ULL; power *= 10) {
        values.insert(values.end(), {power - 1, power, power + 1, power * 5 + 3});
    }
    for (ULongLongT v : values) {
        const LongLongT negative = v <= LLONG_MAX ? -static_cast<LongLongT>(v) : LLONG_MIN;
        char want[96];
        snprintf(want, sizeof(want), "%llu|%lld|%25llu", v, negative, v);
        EXPECT_EQ(want, fmt("%u|%d|%25u", ArgList << v << negative << v)) << v;
    }
}

// The first NUL of the format ends it, also right after a '%'.
TEST_F(FormatTest, TheFirstNulEndsTheFormat) {
    const std::string text("a%d\0%d", 6);
    EXPECT_EQ("a1", str(StringC::format(StringC(text.data(), text.size(), StringC::CC_UTF8),
                                        ArgList << 1 << 2)));
    const std::string percent("50%\0d", 5);
    EXPECT_EQ("50%", str(StringC::format(StringC(percent.data(), percent.size(), StringC::CC_UTF8),
                                         ArgList << 1)));
    EXPECT_TRUE(logged("Invalid conversion specifier in StringImplC::format()!"));
    const std::string plain("xy\0z", 4);
    EXPECT_EQ("xy", str(StringC::format(StringC(plain.data(), plain.size(), StringC::CC_VALID_UTF8),
                                        ArgListNull)));
}

TEST_F(FormatTest, Numbers) {
    const CaseT cases[] = {
        {"%d", ArgList << -5, "-5"},
        {"%i", ArgList << 42, "42"},
        {"%+d", ArgList << 5, "+5"},
        {"% d", ArgList << 5, " 5"},
        {"%+ d", ArgList << 5, "+5"},
        {"% +d", ArgList << 5, "+5"},
        {"%05d", ArgList << -42, "-0042"},
        {"%05d", ArgList << 42, "00042"},
        {"%+05d", ArgList << 42, "+0042"},
        {"%-5d|", ArgList << 42, "42   |"},
        {"%.3d", ArgList << 7, "007"},
        {"%5.3d", ArgList << 7, "  007"},
        {"%05.3d", ArgList << 7, "  007"},
        {"%.0d", ArgList << 0, "0"},
        {"%x", ArgList << 255, "ff"},
        {"%X", ArgList << 255, "FF"},
        {"%#X", ArgList << 255, "0XFF"},
        {"%#x", ArgList << 0, "0"},
        {"%#06x", ArgList << 255, "0x00ff"},
        {"%#06x", ArgList << 0, "000000"},
        {"%#8x|", ArgList << 255, "    0xff|"},
        {"%#-8x|", ArgList << 255, "0xff    |"},
        {"%#o", ArgList << 8, "010"},
        {"%#o", ArgList << 0, "0"},
        {"%#.3o", ArgList << 8, "0010"},
        {"%o", ArgList << 8, "10"},
        {"%#b", ArgList << 5, "0b101"},
        {"%b", ArgList << 0, "0"},
        {"%b", ArgList << -1LL, "1111111111111111111111111111111111111111111111111111111111111111"},
        {"%u", ArgList << -1, "4294967295"},
        {"%u", ArgList << static_cast<short>(-1), "65535"},
        {"%u", ArgList << -1LL, "18446744073709551615"},
        {"%d", ArgList << 4294967295u, "-1"},
        {"%d", ArgList << static_cast<unsigned short>(65535), "-1"},
        {"%d", ArgList << 18446744073709551615ULL, "-1"},
        {"%d", ArgList << LLONG_MIN, "-9223372036854775808"},
        {"%d", ArgList << ArgBoolC(7), "1"},
        {"%d", ArgList << ArgUCS4C(0x20AC), "8364"},
        {"%d", ArgList << 3.9, "3"},
        {"%d", ArgList << -3.9, "-3"},
        {"%d", ArgList << 1e300, "9223372036854775807"},
        {"%d", ArgList << -1e300, "-9223372036854775808"},
        {"%d", ArgList << std::nan(""), "0"},
        {"%u", ArgList << 1e19, "10000000000000000000"},
        {"%u", ArgList << 1e30, "18446744073709551615"},
        {"%hd %ld %lld %zd %jd %Ld %qd", ArgList << 1 << 2 << 3 << 4 << 5 << 6 << 7, "1 2 3 4 5 6 7"},
    };
    runTable(cases, sizeof(cases) / sizeof(cases[0]));
}

TEST_F(FormatTest, Pointers) {
    const int local = 0;
    char expected[32];
    snprintf(expected, sizeof(expected), "0x%016lX", reinterpret_cast<unsigned long>(&local));
    EXPECT_EQ(expected, fmt("%p", ArgList << ArgObjRefC(&local)));
    EXPECT_EQ(std::string("  ") + expected, fmt("%20p", ArgList << ArgObjRefC(&local)));
    EXPECT_EQ("0x0000000000000000", fmt("%p", ArgList << ArgObjRefC(nullptr)));
    EXPECT_EQ("0x0000000000000000", fmt("%.3p", ArgList << ArgObjRefC(nullptr)));
    ArgListC text = ArgList << "abc";
    snprintf(expected, sizeof(expected), "0x%016lX",
             reinterpret_cast<unsigned long>(text[0]->asCharStar()));
    EXPECT_EQ(expected, fmt("%p", text));
}

TEST_F(FormatTest, CharactersAndTexts) {
    const JEXGUID guid = {0x0123ABCD, 0x45EF, 0x0A0B, {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF}};
    const CaseT cases[] = {
        {"%c", ArgList << 0x141, "A"},
        {"%c", ArgList << 0x141u, "\xC5\x81"},
        {"%C", ArgList << ArgUCS4C(0x20AC), "\xE2\x82\xAC"},
        {"%c", ArgList << static_cast<short>(0x142), "B"},
        {"%3c|%-3c|", ArgList << 'a' << 'b', "  a|b  |"},
        {"%.0c", ArgList << 'a', "a"},
        {"%5s", ArgList << "ab", "   ab"},
        {"%05s", ArgList << "ab", "000ab"},
        {"%-5s|", ArgList << "ab", "ab   |"},
        {"%.1s", ArgList << "ab", "a"},
        {"%.0s|", ArgList << "ab", "|"},
        {"%s", ArgList << StringC("str", StringC::CC_ASCII), "str"},
        {"%S", ArgList << StringC("str", StringC::CC_ASCII), "str"},
        {"%S", ArgList << "caf\xC3\xA9", "caf\xC3\xA9"},
        {"%s", ArgList << "caf\xC3\xA9", "caf\xC3\xA9"},
        {"%.3s|%5.4S|", ArgList << "caf\xC3\xA9" << s("\xC3\xA9t\xC3\xA9s"),
         "caf| \xC3\xA9t\xC3\xA9s|"},
        {"%S", ArgList << ArgUCS4C(0x20AC), "\xE2\x82\xAC"},
        {"%S", ArgList << guid, "{0123ABCD-45EF-0A0B-0123-456789ABCDEF}"},
        {"%40S|", ArgList << guid, "  {0123ABCD-45EF-0A0B-0123-456789ABCDEF}|"},
        {"%S", ArgList << JEXGUID(), "{00000000-0000-0000-0000-000000000000}"},
        // A zero digit of another script pads with itself.
        {"%\xD9\xA0" "5s", ArgList << "ab", "\xD9\xA0\xD9\xA0\xD9\xA0" "ab"},
        {"\xC3\xA9%d\xE2\x82\xAC", ArgList << 1, "\xC3\xA9" "1\xE2\x82\xAC"},
        {"%0$d", ArgList << 1, "$d"},
        {"%%", ArgListNull, "%"},
        {"%5%", ArgListNull, "    %"},
        {"%-3%|", ArgListNull, "%  |"},
        {"100%% of %d", ArgList << 3, "100% of 3"},
    };
    runTable(cases, sizeof(cases) / sizeof(cases[0]));
}

TEST_F(FormatTest, PositionsAndStars) {
    const CaseT cases[] = {
        {"%2$s %1$s", ArgList << "a" << "b", "b a"},
        {"%2$s %s", ArgList << "a" << "b" << "c", "b c"},
        {"%1$s %1$s", ArgList << "a", "a a"},
        {"%3$d%1$d%2$d", ArgList << 1 << 2 << 3, "312"},
        {"%1$05d", ArgList << 42, "00042"},
        {"%2$-4d|", ArgList << 1 << 2, "2   |"},
        {"%*d", ArgList << 5 << 42, "   42"},
        {"%-*d|", ArgList << 5 << 42, "42   |"},
        {"%*d|", ArgList << -5 << 42, "42   |"},
        {"%.*s", ArgList << 2 << "abc", "ab"},
        {"%*d|", ArgList << static_cast<unsigned short>(3) << 1, "  1|"},
        {"%*d|", ArgList << 3.7 << 1, "  1|"},
        {"%*d|", ArgList << 0x100000003LL << 1, "  1|"},
        {"%*d|", ArgList << ArgUCS4C(3) << 1, "  1|"},
        {"%.*s", ArgList << -2 << "abc", ""},
        {"%*1$d", ArgList << 5, "    5"},
        {"%2$*1$d", ArgList << 4 << 7, "   7"},
        {"%2$.*1$s", ArgList << 1 << "xyz", "x"},
        {"%*.*s|", ArgList << 4 << 1 << "xyz", "   x|"},
        {"%d %d", ArgList << 1 << 2 << 3, "1 2"},
    };
    runTable(cases, sizeof(cases) / sizeof(cases[0]));
}

// Widths and precisions are clamped, so no text asks for unbounded output.
TEST_F(FormatTest, FieldsAreBounded) {
    EXPECT_EQ(static_cast<size_t>(FormatEngineC::c_maxField), fmt("%999999999d", ArgList << 1).size());
    EXPECT_EQ(static_cast<size_t>(FormatEngineC::c_maxField),
              fmt("%99999999999999999999999s", ArgList << "x").size());
    EXPECT_EQ(static_cast<size_t>(FormatEngineC::c_maxField), fmt("%*d", ArgList << INT_MAX << 1).size());
    EXPECT_EQ(64u, fmt("%.999999999d", ArgList << 1).size());
    const std::string zeroPadded = fmt("%0999999d", ArgList << 1);
    EXPECT_EQ(static_cast<size_t>(FormatEngineC::c_maxField), zeroPadded.size());
    EXPECT_EQ(std::string(63, '0') + "1", zeroPadded.substr(zeroPadded.size() - 64));
    const std::string leftMost = fmt("%*d|", ArgList << INT_MIN << 1);
    EXPECT_EQ(static_cast<size_t>(FormatEngineC::c_maxField) + 1, leftMost.size());
    EXPECT_EQ("1 ", leftMost.substr(0, 2));
    EXPECT_EQ(3u, fmt("%.999999999s", ArgList << "abc").size());
    EXPECT_EQ("0", fmt("%99999999999$d", ArgList << 1));
}

// Catalogue texts with missing, extra or mismatched arguments print the
// replacement values and are reported; nothing is read past the list.
TEST_F(FormatTest, MissingArgumentsPrintReplacements) {
    EXPECT_EQ("0||0| |0x0000000000000000|", fmt("%d|%s|%u|%c|%p|"));
    EXPECT_EQ("||", fmt("%S|%.3S|"));
    EXPECT_EQ("1 0", fmt("%d %d", ArgList << 1));
    EXPECT_EQ("0", fmt("%00$d", ArgList << 1));
    EXPECT_EQ("    0", fmt("%*d", ArgList << 5));
    EXPECT_TRUE(logged("(a != 0)"));
}

TEST_F(FormatTest, MismatchedArgumentsPrintReplacements) {
    const int local = 0;
    const CaseT cases[] = {
        {"%d", ArgList << "12", "0"},
        {"%u", ArgList << StringC("1", StringC::CC_ASCII), "0"},
        {"%x", ArgList << ArgObjRefC(&local), "0"},
        {"%s", ArgList << 5, ""},
        {"%S", ArgList << 5, ""},
        {"%S", ArgList << 2.5, ""},
        {"%c", ArgList << 2.5, " "},
        {"%p", ArgList << 5, "0x0000000000000000"},
        {"%*d", ArgList << "w" << 7, "7"},
        {"%d", ArgList << ArgNullC(), "0"},
        {"%s", ArgList << ArgListC(1), ""},
        {"%d %s %S", ArgList << "a" << 1 << ArgNullC(), "0  "},
    };
    runTable(cases, sizeof(cases) / sizeof(cases[0]));
    EXPECT_TRUE(logged("(Type mismatch in string formatting)"));
}

TEST_F(FormatTest, InvalidConversions) {
    const CaseT cases[] = {
        {"%y", ArgListNull, "y"},
        {"%3y|%d", ArgList << 4, "  y|4"},
        {"abc%", ArgListNull, "abc%"},
        {"%5", ArgListNull, "%"},
        {"%-", ArgListNull, "%"},
        {"%.", ArgListNull, "%"},
        {"%l", ArgListNull, "%"},
        {"%\xE2\x82\xAC", ArgListNull, "\xE2\x82\xAC"},
    };
    runTable(cases, sizeof(cases) / sizeof(cases[0]));
    EXPECT_TRUE(logged("(Invalid conversion specifier in StringImplC::format()!)"));
}

std::string localTime(time_t seconds, const char* pattern) {
    struct tm local;
    char buf[64];
    localtime_r(&seconds, &local);
    strftime(buf, sizeof(buf), pattern, &local);
    return buf;
}

TEST_F(FormatTest, TimeStamps) {
    const timeval tv = {1700000000, 123456};
    const std::string day = localTime(tv.tv_sec, "%Y/%m/%d");
    const std::string full = localTime(tv.tv_sec, "%Y/%m/%d %H:%M:%S");
    const U64BitT ticks = 6213568320000000000ULL + 1700000000ULL * 100000000ULL + 123456ULL * 100ULL;
    struct TimeCaseT {
        const char* format;
        ArgListC args;
        std::string expected;
    };
    const TimeCaseT cases[] = {
        {"%t", ArgList << tv, full},
        {"%.26t", ArgList << tv, full + ".123456"},
        {"%.23t", ArgList << tv, full + ".123"},
        {"%.20t", ArgList << tv, full + "."},
        {"%.40t", ArgList << tv, full + ".123456"},
        {"%.10t", ArgList << tv, day},
        {"%.26t", ArgList << ArgDateTimeC(ticks), full + ".123456"},
        {"%t", ArgList << "not a time", localTime(0, "%Y/%m/%d %H:%M:%S")},
    };
    for (const TimeCaseT& c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(c.expected, fmt(c.format, c.args));
    }
    EXPECT_EQ(std::string(25, ' ') + full, fmt("%44t", ArgList << tv));
}

// True when text has the shape, '9' standing for any digit.
bool hasShape(const std::string& text, const char* shape) {
    if (text.size() != strlen(shape)) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        const bool digit = text[i] >= '0' && text[i] <= '9';
        if (shape[i] == '9' ? !digit : text[i] != shape[i]) return false;
    }
    return true;
}

TEST_F(FormatTest, CurrentDateAndTime) {
    EXPECT_TRUE(hasShape(fmt("%D"), "9999/99/99"));
    EXPECT_TRUE(hasShape(fmt("%.99D"), "9999/99/99"));
    EXPECT_TRUE(hasShape(fmt("%T"), "99:99:99"));
    EXPECT_TRUE(hasShape(fmt("%.12T"), "99:99:99.999"));
    EXPECT_EQ("2", fmt("%D%T%d", ArgList << 2).substr(18));
}

TEST_F(FormatTest, ErrorTextIsTheNumberOnEntry) {
    const std::string expected = strerror(ENOENT);
    errno = ENOENT;
    EXPECT_EQ(expected, fmt("%!"));
    // The time conversions and a reported mismatch may touch errno inside.
    errno = ENOENT;
    const std::string mixed = fmt("%D %T %d %y %!", ArgList << "x");
    EXPECT_EQ(expected, mixed.substr(mixed.size() - expected.size()));
    EXPECT_EQ(ENOENT, errno);
    errno = EACCES;
    EXPECT_EQ(std::string(strerror(EACCES)).substr(0, 5), fmt("%.5!"));
}

// The character sink gets exactly the characters of the string form.
TEST_F(FormatTest, CharacterSinkMatchesString) {
    struct CollectT {
        static void put(void* closure, UCS4T c) { static_cast<std::u32string*>(closure)->push_back(c); }
    };
    const char* formats[] = {"plain", "%d|%5s|%-3c|", "\xC3\xA9%S\xE2\x82\xAC%%", "%y%", ""};
    const ArgListC args = ArgList << -12 << "ab" << 0x20ACu << s("\xC3\xA9t\xC3\xA9");
    for (const char* f : formats) {
        SCOPED_TRACE(f);
        std::u32string chars;
        StringC::format(&CollectT::put, &chars, s(f), args);
        const StringC made = StringC::format(s(f), args);
        ASSERT_EQ(made.length(), chars.size());
        for (size_t i = 0; i < chars.size(); ++i) EXPECT_EQ(made[static_cast<ssize_t>(i)], chars[i]);
    }
}

// One shared format and list used by several threads at once.
TEST_F(FormatTest, ThreadsShareFormatAndList) {
    const StringC format = s("%2$S \xC3\xA9 %1$05d %3$s %4$x");
    const ArgListC args = ArgList << 42 << s("\xE2\x82\xAC") << "text" << 255;
    const std::string expected = "\xE2\x82\xAC \xC3\xA9 00042 text ff";
    std::vector<int> bad(4, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 2000; ++i) {
                if (str(StringC::format(format, args)) != expected) ++bad[t];
            }
        });
    }
    for (std::thread& th : threads) th.join();
    EXPECT_EQ(std::vector<int>(4, 0), bad);
}

TEST_F(FormatTest, OperatorPercent) {
    EXPECT_EQ("3 apples", str(s("%d %s") % (ArgList << 3 << "apples")));
    EXPECT_EQ("7", str(s("%d") % 7));
    EXPECT_EQ("", str(s("") % ArgListNull));
}

}  // namespace
