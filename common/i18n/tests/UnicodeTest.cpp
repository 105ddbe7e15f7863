// Code-unit functions and Unicode character functions.
#include <gtest/gtest.h>

#include "common/i18n/Unicode.h"
#include "common/i18n/UnicodeTables.h"
#include "common/i18n/tests/EncodingTestUtil.h"

using enctest::bytes;
using enctest::BytesT;
using enctest::hex;

namespace {

BytesT put(UCS4T c) {
    UTF8T buf[8] = {};
    UTF8T* p = buf;
    UTF8Put(p, c);
    return BytesT(buf, p);
}

TEST(UTF8CodeUnits, LeadByteLengths) {
    struct {
        int byte;
        size_t len;
    } const cases[] = {{0x00, 1}, {0x41, 1}, {0x7F, 1}, {0x80, 1}, {0xBF, 1}, {0xC0, 2},
                       {0xDF, 2}, {0xE0, 3}, {0xEF, 3}, {0xF0, 4}, {0xF7, 4}, {0xF8, 5},
                       {0xFB, 5}, {0xFC, 6}, {0xFD, 6}, {0xFE, 1}, {0xFF, 1}};
    for (const auto& c : cases) {
        const UTF8T b = static_cast<UTF8T>(c.byte);
        EXPECT_EQ(c.len, UTF8Len(&b)) << std::hex << c.byte;
        EXPECT_EQ((c.byte & 0xC0) != 0x80, UTF8Is1st(b)) << std::hex << c.byte;
    }
}

// Values and their forms, including the six-byte forms the system keeps
// for values above 0x10FFFF.
TEST(UTF8CodeUnits, PutGetRoundTrip) {
    struct {
        UCS4T value;
        BytesT form;
    } const cases[] = {
        {0x0, bytes({0x00})},
        {0x7F, bytes({0x7F})},
        {0x80, bytes({0xC2, 0x80})},
        {0x7FF, bytes({0xDF, 0xBF})},
        {0x800, bytes({0xE0, 0xA0, 0x80})},
        {0x4E2D, bytes({0xE4, 0xB8, 0xAD})},
        {0xFFFF, bytes({0xEF, 0xBF, 0xBF})},
        {0x10000, bytes({0xF0, 0x90, 0x80, 0x80})},
        {0x1F600, bytes({0xF0, 0x9F, 0x98, 0x80})},
        {0x10FFFF, bytes({0xF4, 0x8F, 0xBF, 0xBF})},
        {0x1FFFFF, bytes({0xF7, 0xBF, 0xBF, 0xBF})},
        {0x200000, bytes({0xF8, 0x88, 0x80, 0x80, 0x80})},
        {0x3FFFFFF, bytes({0xFB, 0xBF, 0xBF, 0xBF, 0xBF})},
        {0x4000000, bytes({0xFC, 0x84, 0x80, 0x80, 0x80, 0x80})},
        {0x7FFFFFFF, bytes({0xFD, 0xBF, 0xBF, 0xBF, 0xBF, 0xBF})},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.form.size(), UTF8Len(c.value)) << std::hex << c.value;
        EXPECT_EQ(hex(c.form), hex(put(c.value))) << std::hex << c.value;
        const UTF8T* p = c.form.data();
        EXPECT_EQ(c.value, UTF8Get(p));
        EXPECT_EQ(c.form.data() + c.form.size(), p);
        EXPECT_EQ(c.form.size(), UTF8Len(c.form.data()));
    }
}

TEST(UTF8CodeUnits, ValueAboveRangeWritesNothing) {
    EXPECT_EQ(0u, UTF8Len(UCS4T{0x80000000}));
    EXPECT_EQ(0u, put(0x80000000).size());
    EXPECT_EQ(0u, put(0xFFFFFFFF).size());
}

// A malformed sequence gives U+FFFD and never steps over a byte that is not
// a continuation byte, so a NUL terminator is never passed.
TEST(UTF8CodeUnits, GetMalformed) {
    struct {
        BytesT in;  // NUL-terminated
        size_t advance;
    } const cases[] = {
        {bytes({0x80, 0x41, 0}), 1},       {bytes({0xFE, 0x80, 0}), 1},       {bytes({0xFF, 0}), 1},
        {bytes({0xE4, 0x41, 0x42, 0}), 1}, {bytes({0xE4, 0xB8, 0}), 2},       {bytes({0xE4, 0}), 1},
        {bytes({0xF0, 0x9F, 0x98, 0}), 3}, {bytes({0xC3, 0xC3, 0xA9, 0}), 1},
    };
    for (const auto& c : cases) {
        const UTF8T* p = c.in.data();
        EXPECT_EQ(0xFFFDu, UTF8Get(p)) << hex(c.in);
        EXPECT_EQ(c.advance, static_cast<size_t>(p - c.in.data())) << hex(c.in);
    }
}

TEST(UTF8CodeUnits, CharLenKnowsWhenASequenceIsDecided) {
    struct {
        BytesT in;
        size_t avail;
        size_t len;
    } const cases[] = {
        {bytes({0x41}), 0, 1},
        {bytes({0x41}), 1, 1},
        {bytes({0xE4, 0xB8}), 1, 3},
        {bytes({0xE4, 0xB8}), 2, 3},
        {bytes({0xE4, 0xB8, 0xAD}), 3, 3},
        {bytes({0xE4, 0x41}), 2, 1},
        {bytes({0xE4, 0xB8, 0x41}), 3, 2},
        {bytes({0xFD, 0xBF}), 2, 6},
        {bytes({0x80, 0x80}), 2, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.len, UTF8CharLen(c.in.data(), c.avail)) << hex(c.in) << " avail " << c.avail;
    }
}

TEST(UTF16CodeUnits, Classes) {
    EXPECT_TRUE(UTF16IsSurrogate(0xD800));
    EXPECT_TRUE(UTF16IsSurrogate(0xDFFF));
    EXPECT_FALSE(UTF16IsSurrogate(0xD7FF));
    EXPECT_FALSE(UTF16IsSurrogate(0xE000));
    EXPECT_TRUE(UTF16Is1st(0xDBFF));
    EXPECT_FALSE(UTF16Is1st(0xDC00));
    EXPECT_TRUE(UTF16Is2nd(0xDC00));
    EXPECT_FALSE(UTF16Is2nd(0xDBFF));
    EXPECT_EQ(0x3412, JexSwap16(0x1234));
    EXPECT_EQ(1u, UTF16Len(UCS4T{0xFFFF}));
    EXPECT_EQ(2u, UTF16Len(UCS4T{0x10000}));
    EXPECT_EQ(2u, UTF16Len(UCS4T{0x10FFFF}));
    EXPECT_EQ(1u, UTF16Len(UCS4T{0x110000}));
}

TEST(UTF16CodeUnits, PutAndGetBothOrders) {
    struct {
        UCS4T value;
        std::vector<UTF16T> units;
        UCS4T readBack;
    } const cases[] = {
        {0x41, {0x0041}, 0x41},
        {0xFFFF, {0xFFFF}, 0xFFFF},
        {0x1F600, {0xD83D, 0xDE00}, 0x1F600},
        {0x10000, {0xD800, 0xDC00}, 0x10000},
        {0x10FFFF, {0xDBFF, 0xDFFF}, 0x10FFFF},
        {0x110000, {0xFFFD}, 0xFFFD},
        {0xD800, {0xD800}, 0xFFFD},  // a surrogate value is written as it is
        {0xDC00, {0xDC00}, 0xFFFD},
    };
    for (BooleanT swap : {BooleanT{0}, BooleanT{1}}) {
        for (const auto& c : cases) {
            UTF16T buf[3] = {0, 0, 0};
            UTF16T* p = buf;
            UTF16Put(p, c.value, swap);
            ASSERT_EQ(c.units.size(), static_cast<size_t>(p - buf));
            for (size_t i = 0; i < c.units.size(); ++i) {
                EXPECT_EQ(swap ? JexSwap16(c.units[i]) : c.units[i], buf[i]);
            }
            EXPECT_EQ(UTF16Is1st(c.units[0]) ? 2u : 1u, UTF16Len(buf, swap));
            const UTF16T* q = buf;
            EXPECT_EQ(c.readBack, UTF16Get(q, swap)) << std::hex << c.value;
            EXPECT_EQ(buf + c.units.size(), q);
        }
    }
}

TEST(UTF16CodeUnits, HighSurrogateNotFollowedByLow) {
    const UTF16T units[] = {0xD800, 0x0041, 0x0000};
    const UTF16T* p = units;
    EXPECT_EQ(0xFFFDu, UTF16Get(p, 0));
    EXPECT_EQ(units + 1, p);
    EXPECT_EQ(0x41u, UTF16Get(p, 0));
}

TEST(WCharCodeUnits, GetAndPut) {
    wchar_t buf[2];
    wchar_t* p = buf;
    WCharPut(p, 0x1F600);
    WCharPut(p, 0x7FFFFFFF);
    EXPECT_EQ(buf + 2, p);
    const wchar_t* q = buf;
    EXPECT_EQ(0x1F600u, WCharGet(q));
    EXPECT_EQ(0x7FFFFFFFu, WCharGet(q));
    EXPECT_EQ(1u, WCharLen(UCS4T{0x7FFFFFFF}));
    EXPECT_EQ(1u, WCharLen(buf));
}

TEST(UnicodeCharacters, Ranges) {
    EXPECT_TRUE(UCS4IsASCII(0x7F));
    EXPECT_FALSE(UCS4IsASCII(0x80));
    EXPECT_TRUE(UCS4IsLatin1(0xFF));
    EXPECT_FALSE(UCS4IsLatin1(0x100));
    EXPECT_TRUE(UCS4IsUnicode(0x10FFFF));
    EXPECT_FALSE(UCS4IsUnicode(0x110000));
    EXPECT_TRUE(UCS4IsWChar(0x7FFFFFFF));
}

TEST(UnicodeCharacters, CaseMappings) {
    struct {
        UCS4T c, upper, lower, title;
    } const cases[] = {
        {0x0061, 0x0041, 0x0061, 0x0041},
        {0x007A, 0x005A, 0x007A, 0x005A},
        {0x0041, 0x0041, 0x0061, 0x0041},
        {0x00B5, 0x039C, 0x00B5, 0x039C},
        {0x00FF, 0x0178, 0x00FF, 0x0178},
        {0x0131, 0x0049, 0x0131, 0x0049},
        {0x0130, 0x0130, 0x0069, 0x0130},
        {0x212A, 0x212A, 0x006B, 0x212A},
        {0xFF41, 0xFF21, 0xFF41, 0xFF21},
        {0xFF5A, 0xFF3A, 0xFF5A, 0xFF3A},
        {0x01C4, 0x01C4, 0x01C6, 0x01C5},
        {0x01C5, 0x01C4, 0x01C6, 0x01C5},
        {0x01C6, 0x01C4, 0x01C6, 0x01C5},
        {0x01F3, 0x01F1, 0x01F3, 0x01F2},
        {0x0101, 0x0100, 0x0101, 0x0100},
        {0x0100, 0x0100, 0x0101, 0x0100},
        {0x00DF, 0x00DF, 0x00DF, 0x00DF},
        {0x4E2D, 0x4E2D, 0x4E2D, 0x4E2D},
        {0x1F600, 0x1F600, 0x1F600, 0x1F600},
        {0x10428, 0x10428, 0x10428, 0x10428},  // Deseret: outside the table's plane
        {0x0180, 0x0180, 0x0180, 0x0180},      // its upper case came after Unicode 3.0
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.upper, UCS4ToUpper(c.c)) << std::hex << c.c;
        EXPECT_EQ(c.lower, UCS4ToLower(c.c)) << std::hex << c.c;
        EXPECT_EQ(c.title, UCS4ToTitle(c.c)) << std::hex << c.c;
    }
}

TEST(UnicodeCharacters, TableRowsAndOrder) {
    auto hasRow = [](const UnicodeCaseRangeT* t, size_t n, U16BitT first, U16BitT last, int d) {
        for (size_t i = 0; i < n; ++i) {
            if (t[i].first == first && t[i].last == last && t[i].delta == d) return true;
        }
        return false;
    };
    EXPECT_TRUE(hasRow(UnicodeToUpper, UnicodeToUpperCount, 0x0061, 0x007A, -32));
    EXPECT_TRUE(hasRow(UnicodeToUpper, UnicodeToUpperCount, 0x00B5, 0x00B5, 743));
    EXPECT_TRUE(hasRow(UnicodeToUpper, UnicodeToUpperCount, 0x00FF, 0x00FF, 121));
    EXPECT_TRUE(hasRow(UnicodeToUpper, UnicodeToUpperCount, 0x0131, 0x0131, -232));
    EXPECT_TRUE(hasRow(UnicodeToUpper, UnicodeToUpperCount, 0xFF41, 0xFF5A, -32));
    EXPECT_TRUE(hasRow(UnicodeToLower, UnicodeToLowerCount, 0x0130, 0x0130, -199));
    EXPECT_TRUE(hasRow(UnicodeToLower, UnicodeToLowerCount, 0x212A, 0x212A, -8383));
    // Alternating pairs: one entry per character.
    EXPECT_TRUE(hasRow(UnicodeToUpper, UnicodeToUpperCount, 0x0101, 0x0101, -1));
    EXPECT_TRUE(hasRow(UnicodeToUpper, UnicodeToUpperCount, 0x0103, 0x0103, -1));

    for (auto table : {std::make_pair(UnicodeToUpper, UnicodeToUpperCount),
                       std::make_pair(UnicodeToLower, UnicodeToLowerCount)}) {
        for (size_t i = 0; i < table.second; ++i) {
            EXPECT_LE(table.first[i].first, table.first[i].last);
            if (i > 0) {
                EXPECT_LT(table.first[i - 1].last, table.first[i].first);
            }
        }
    }
    for (size_t i = 1; i < UnicodeNoCaseConvLettersCount; ++i) {
        EXPECT_LT(UnicodeNoCaseConvLetters[i - 1], UnicodeNoCaseConvLetters[i]);
    }
    for (size_t i = 1; i < UCS4_DigitRangesCount; ++i) {
        EXPECT_LT(UCS4_DigitRanges[i - 1].last, UCS4_DigitRanges[i].first);
    }
}

// The letters without case begin with the two ordinal indicators, which
// newer Unicode versions no longer count as lower-case letters.
TEST(UnicodeCharacters, LettersWithoutCaseHeadAndTail) {
    const U16BitT head[] = {0x00AA, 0x00BA, 0x00DF, 0x0138, 0x0149, 0x0180};
    const U16BitT tail[] = {0xFB13, 0xFB14, 0xFB15, 0xFB16, 0xFB17};
    ASSERT_GE(UnicodeNoCaseConvLettersCount, 11u);
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(head[i], UnicodeNoCaseConvLetters[i]) << i;
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(tail[i], UnicodeNoCaseConvLetters[UnicodeNoCaseConvLettersCount - 5 + i]);
    }
}

TEST(UnicodeCharacters, TitleTableRows) {
    const UnicodeTitleCaseT rows[] = {{0x01C4, 1}, {0x01C6, -1}, {0x01C7, 1}, {0x01C9, -1},
                                      {0x01CA, 1}, {0x01CC, -1}, {0x01F1, 1}, {0x01F3, -1}};
    for (const auto& r : rows) {
        bool found = false;
        for (size_t i = 0; i < UnicodeToTitleCount; ++i) {
            found =
                found || (UnicodeToTitle[i].code == r.code && UnicodeToTitle[i].delta == r.delta);
        }
        EXPECT_TRUE(found) << std::hex << r.code;
        EXPECT_EQ(static_cast<UCS4T>(r.code + r.delta), UCS4ToTitle(r.code)) << std::hex << r.code;
    }
}

TEST(UnicodeCharacters, DigitRuns) {
    const UnicodeDigitRangeT runs[] = {
        {0x0030, 0x0039}, {0x0660, 0x0669}, {0x06F0, 0x06F9}, {0x0966, 0x096F}, {0x09E6, 0x09EF},
        {0x0A66, 0x0A6F}, {0x0AE6, 0x0AEF}, {0x0B66, 0x0B6F}, {0x0BE7, 0x0BEF}, {0x0C66, 0x0C6F},
        {0x0CE6, 0x0CEF}, {0x0D66, 0x0D6F}, {0x0E50, 0x0E59}, {0x0ED0, 0x0ED9}, {0x0F20, 0x0F29},
        {0x1040, 0x1049}, {0x1369, 0x1371}, {0x17E0, 0x17E9}, {0x1810, 0x1819}, {0x3021, 0x3029},
        {0xFF10, 0xFF19},
    };
    ASSERT_EQ(sizeof runs / sizeof runs[0], UCS4_DigitRangesCount);
    for (size_t i = 0; i < UCS4_DigitRangesCount; ++i) {
        EXPECT_EQ(runs[i].first, UCS4_DigitRanges[i].first) << i;
        EXPECT_EQ(runs[i].last, UCS4_DigitRanges[i].last) << i;
    }
}

TEST(UnicodeCharacters, Alphabetic) {
    struct {
        UCS4T c;
        bool alphabetic;
    } const cases[] = {
        {0x0041, true},
        {0x007A, true},
        {0x00DF, true},
        {0x0138, true},
        {0x0149, true},
        {0x0180, true},
        {0xFB17, true},
        {0x01C5, true},
        {0x0030, false},
        {0x0020, false},
        {0x4E2D, false},
        {0x0627, false},
        {0x1F600, false},
        {0x00D7, false},
        // Lower-case letters of Unicode 3.0 that later versions moved out of
        // the cased letter categories.
        {0x00AA, true},
        {0x00BA, true},
        {0x0294, true},
        {0x207F, true},
    };
    for (const auto& c : cases) EXPECT_EQ(c.alphabetic, UCS4IsAlphabetic(c.c)) << std::hex << c.c;
}

TEST(UnicodeCharacters, Digits) {
    struct {
        UCS4T c;
        int digit;
    } const cases[] = {
        {0x0030, 0},  {0x0039, 9},  {0x0660, 0},   {0x0669, 9},  {0x0BE6, -1}, {0x0BE7, 1},
        {0x0BEF, 9},  {0x1369, 1},  {0x1371, 9},   {0x3021, 1},  {0x3029, 9},  {0x3007, 0},
        {0xFF10, 0},  {0xFF15, 5},  {0xFF19, 9},   {0x0061, -1}, {0x002F, -1}, {0x003A, -1},
        {0x00B2, -1}, {0x2460, -1}, {0x1F600, -1}, {0x1810, 0},  {0x17E9, 9},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.digit, UCS4Digit(c.c)) << std::hex << c.c;
        EXPECT_EQ(c.digit != -1, UCS4IsDecimal(c.c)) << std::hex << c.c;
        EXPECT_EQ(c.digit != -1, UCS4IsNumeric(c.c)) << std::hex << c.c;
    }
    for (UCS4T c = 0x0BE7; c <= 0x0BEF; ++c) EXPECT_EQ(static_cast<int>(c - 0x0BE6), UCS4Digit(c));
}

TEST(UnicodeCharacters, Ideographic) {
    const UCS4T yes[] = {0x3006, 0x3007, 0x3021, 0x3029, 0x3038, 0x303A, 0x3400,
                         0x4DB5, 0x4E00, 0x4E2D, 0x9FA5, 0xF900, 0xFA2D};
    const UCS4T no[] = {0x3005, 0x3008, 0x3020, 0x302A, 0x3037, 0x303B,  0x33FF,
                        0x4DB6, 0x4DFF, 0x9FA6, 0xF8FF, 0xFA2E, 0x20000, 0x0041};
    for (UCS4T c : yes) EXPECT_TRUE(UCS4IsIdeographic(c)) << std::hex << c;
    for (UCS4T c : no) EXPECT_FALSE(UCS4IsIdeographic(c)) << std::hex << c;
}

}  // namespace
