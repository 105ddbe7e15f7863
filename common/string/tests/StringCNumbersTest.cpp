// asLong, asLongLong and asBoolean as tables of texts.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "common/string/api/NumberParseCodes.h"
#include "common/string/api/StringC.h"

namespace {

constexpr int64_t c_min = std::numeric_limits<int64_t>::min();
constexpr int64_t c_max = std::numeric_limits<int64_t>::max();
constexpr size_t c_anyPos = static_cast<size_t>(-1);

struct ParseCaseT {
    const char* text;  // UTF-8
    int radix;
    int64_t value;
    uint32_t code;
    size_t scanned;  // c_anyPos: not checked
};

const ParseCaseT c_parseCases[] = {
    // Base detection and the documented examples.
    {" 42 ", 0, 42, 0, 4},
    {"-0x1F", 0, -31, 0, 5},
    {"0X1f", 0, 31, 0, 4},
    {"0b101", 0, 5, 0, 5},
    {"0B11", 0, 3, 0, 4},
    {"017", 0, 15, 0, 3},
    {"08", 0, 0, c_errNumTrailing, 1},
    {"0", 0, 0, 0, 1},
    {" 0 ", 0, 0, 0, 3},
    {"12abc", 0, 12, c_errNumTrailing, 2},
    {"12 x", 0, 12, c_errNumTrailing, 3},
    {"abc", 0, 0, c_errNumNotDigit, 0},
    {"  abc", 0, 0, c_errNumNotDigit, 2},
    {"", 0, 0, c_errNumNoDigits, 0},
    {"   ", 0, 0, c_errNumNoDigits, 3},
    {"-", 0, 0, c_errNumNoDigits, 1},
    {" + ", 0, 0, c_errNumNoDigits, 3},
    {"0x", 0, 0, c_errNumNoDigits, 2},
    {"-0b", 0, 0, c_errNumNoDigits, 3},
    {"0xg", 0, 0, c_errNumNotDigit, 2},
    {"0b2", 0, 0, c_errNumNotDigit, 2},
    {"--1", 0, 0, c_errNumNotDigit, 1},
    {"+ 7", 0, 7, 0, 3},
    {"- 0x10", 0, -16, 0, 6},
    // A given radix.
    {"0x10", 16, 16, 0, 4},
    {"10", 16, 16, 0, 2},
    {"0x10", 10, 0, c_errNumTrailing, 1},
    {"0b1", 16, 0xB1, 0, 3},
    {"0x1", 2, 0, c_errNumTrailing, 1},
    {"0b101", 2, 5, 0, 5},
    {"017", 10, 17, 0, 3},
    {"9", 8, 0, c_errNumNotDigit, 0},
    {"1", 37, 0, c_errNumBadRadix, 0},
    {"1", -1, 0, c_errNumBadRadix, 0},
    {"zz", 36, 1295, 0, 2},
    {"Z", 36, 35, 0, 1},
    {"z", 35, 0, c_errNumNotDigit, 0},
    {"1111", 1, 4, 0, 4},
    {"12", 1, 1, c_errNumTrailing, 1},
    {"7fffffffffffffff", 16, c_max, 0, 16},
    // The limits of 64 bits.
    {"9223372036854775807", 0, c_max, 0, 19},
    {"9223372036854775808", 0, c_min, c_errNumRange, 19},
    {"-9223372036854775808", 0, c_min, 0, 20},
    {"-9223372036854775809", 0, c_max, c_errNumRange, 20},
    {"18446744073709551615", 0, -1, c_errNumRange, 20},
    {"18446744073709551616", 0, 0, c_errNumRange, 20},
    {"99999999999999999999999", 0, 0, c_errNumRange, 20},
    {"0xFFFFFFFFFFFFFFFF", 0, -1, c_errNumRange, 18},
    {"0x10000000000000000", 0, 0, c_errNumRange, 19},
    {"-0x8000000000000000", 0, c_min, 0, 19},
    // Out-of-range numbers with trailing text still report the range.
    {"9223372036854775808x", 0, c_min, c_errNumRange, 19},
    // White space: blank, tab, line feed, carriage return, no-break space.
    {"\t\n\r 42\r\n", 0, 42, 0, 8},
    {"\xC2\xA0" "42\xC2\xA0", 0, 42, 0, 4},
    {"\v42", 0, 0, c_errNumNotDigit, 0},
    // Decimal digits of other scripts.
    {"\xD9\xA1\xD9\xA2", 10, 12, 0, 2},                 // Arabic-Indic 1 2
    {"\xD9\xA1\xD9\xA2", 0, 12, 0, 2},
    {"\xD9\xA0\xD9\xA1\xD9\xA7", 0, 15, 0, 3},          // Arabic-Indic 0 1 7: octal
    {"\xD9\xA0x1F", 0, 31, 0, 4},                       // Arabic-Indic zero as the prefix
    {"\xEF\xBC\x91\xEF\xBC\x92", 0, 12, 0, 2},          // fullwidth 1 2
    {"-\xE0\xA5\xAF", 0, -9, 0, 2},                     // Devanagari 9
    {"\xEF\xBC\xA1", 16, 0, c_errNumNotDigit, 0},       // a fullwidth letter is no digit
};

TEST(StringCNumbers, AsLongTable) {
    for (const ParseCaseT& c : c_parseCases) {
        SCOPED_TRACE(testing::Message() << "'" << c.text << "' radix " << c.radix);
        const StringC text(c.text, StringC::CC_UTF8);
        ErrorT code = 12345;
        size_t scanned = 12345;
        EXPECT_EQ(c.value, text.asLong(&code, c.radix, &scanned));
        EXPECT_EQ(static_cast<ErrorT>(c.code), code);
        if (c.scanned != c_anyPos) {
            EXPECT_EQ(c.scanned, scanned);
        }
        ErrorT codeLL = 12345;
        size_t scannedLL = 12345;
        EXPECT_EQ(c.value, text.asLongLong(&codeLL, c.radix, &scannedLL));
        EXPECT_EQ(code, codeLL);
        EXPECT_EQ(scanned, scannedLL);
    }
}

TEST(StringCNumbers, OutParametersMayBeNull) {
    EXPECT_EQ(-31, StringC("-0x1F", StringC::CC_ASCII).asLong(nullptr, 0, nullptr));
    EXPECT_EQ(0, StringC("", StringC::CC_ASCII).asLongLong(nullptr, 99, nullptr));
    size_t scanned = 0;
    EXPECT_EQ(12, StringC("12ab", StringC::CC_ASCII).asLong(nullptr, 10, &scanned));
    EXPECT_EQ(2u, scanned);
    ErrorT code = 0;
    EXPECT_EQ(0, StringC("x", StringC::CC_ASCII).asLong(&code, 10, nullptr));
    EXPECT_EQ(static_cast<ErrorT>(c_errNumNotDigit), code);
}

TEST(StringCNumbers, CodesAreFailuresOfSet0C9) {
    for (uint32_t code : {c_errNumTrailing, c_errNumNoDigits, c_errNumRange, c_errNumNotDigit,
                          c_errNumBadRadix}) {
        EXPECT_GE(code, 0x80000000u);
        EXPECT_EQ(0x0C9u, (code >> 16) & 0xFFFu);
    }
}

struct BoolCaseT {
    const char* text;
    bool value;
};

TEST(StringCNumbers, AsBooleanTable) {
    const BoolCaseT cases[] = {
        {"true", true},   {"TRUE", true},   {"T", true},      {"t", true},
        {"1", true},      {"Yes", true},    {"on", true},     {"OK", true},
        {"Enabled", true}, {"active", true}, {"ACTIVE", true},
        {" true", false}, {"true ", false}, {"0", false},     {"no", false},
        {"", false},      {"off", false},   {"y", false},     {"tru", false},
        {"truee", false}, {"01", false},    {"disabled", false},
    };
    for (const BoolCaseT& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.value, StringC(c.text, StringC::CC_ASCII).asBoolean() != 0);
    }
}

}  // namespace
