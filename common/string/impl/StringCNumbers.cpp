// StringC members reading integers and truth values.
#include <cstdint>

#include "common/i18n/Unicode.h"
#include "common/string/api/NumberParseCodes.h"
#include "common/string/api/StringC.h"

namespace {

// White space around a number: a wider set than the tokenizer's.
bool isWhite(UCS4T c) {
    return c == 0x20 || c == 0x09 || c == 0x0A || c == 0x0D || c == 0xA0;
}

// Any Unicode decimal digit, or an ASCII letter as 10 to 35; -1 otherwise.
int digitValue(UCS4T c) {
    const int decimal = UCS4Digit(c);
    if (decimal >= 0) {
        return decimal;
    }
    if (c >= 'A' && c <= 'Z') {
        return static_cast<int>(c - 'A') + 10;
    }
    if (c >= 'a' && c <= 'z') {
        return static_cast<int>(c - 'a') + 10;
    }
    return -1;
}

// In base 1 the digits are 0 and 1.
bool isDigitOf(UCS4T c, unsigned base, unsigned& value) {
    const int d = digitValue(c);
    const unsigned limit = base == 1 ? 2 : base;
    if (d < 0 || static_cast<unsigned>(d) >= limit) {
        return false;
    }
    value = static_cast<unsigned>(d);
    return true;
}

// A read position over the characters of a string.
class CursorC {
public:
    explicit CursorC(const StringC& text) : m_text(text), m_length(text.length()) {}

    bool atEnd() const { return m_pos >= m_length; }
    bool has(size_t ahead) const { return m_pos + ahead < m_length; }
    UCS4T at(size_t ahead = 0) const { return m_text[static_cast<ssize_t>(m_pos + ahead)]; }
    void advance(size_t n = 1) { m_pos += n; }
    size_t pos() const { return m_pos; }
    void skipWhite() {
        while (!atEnd() && isWhite(at())) {
            ++m_pos;
        }
    }

private:
    const StringC& m_text;
    const size_t m_length;
    size_t m_pos = 0;
};

struct ParsedT {
    uint32_t code;
    int64_t value;
    size_t scanned;
};

// Consumes a "0b" or "0x" prefix where radix allows it; returns the base.
unsigned detectBase(CursorC& cursor, int radix) {
    if (UCS4Digit(cursor.at()) != 0 || !cursor.has(1)) {
        return radix == 0 ? 10u : static_cast<unsigned>(radix);
    }
    const UCS4T marker = cursor.at(1);
    if ((marker == 'b' || marker == 'B') && (radix == 0 || radix == 2)) {
        cursor.advance(2);
        return 2;
    }
    if ((marker == 'x' || marker == 'X') && (radix == 0 || radix == 16)) {
        cursor.advance(2);
        return 16;
    }
    return radix == 0 ? 8u : static_cast<unsigned>(radix);
}

// Reads digits of base into magnitude; false when the value leaves 64 bits.
bool readDigits(CursorC& cursor, unsigned base, uint64_t& magnitude) {
    unsigned digit = 0;
    magnitude = 0;
    while (!cursor.atEnd() && isDigitOf(cursor.at(), base, digit)) {
        if (__builtin_mul_overflow(magnitude, static_cast<uint64_t>(base), &magnitude) ||
            __builtin_add_overflow(magnitude, static_cast<uint64_t>(digit), &magnitude)) {
            cursor.advance();
            return false;
        }
        cursor.advance();
    }
    return true;
}

ParsedT parseInteger(const StringC& text, int radix) {
    if (radix < 0 || radix > 36) {
        return {c_errNumBadRadix, 0, 0};
    }
    CursorC cursor(text);
    cursor.skipWhite();
    if (cursor.atEnd()) {
        return {c_errNumNoDigits, 0, cursor.pos()};
    }
    const bool negative = cursor.at() == '-';
    if (negative || cursor.at() == '+') {
        cursor.advance();
        cursor.skipWhite();
        if (cursor.atEnd()) {
            return {c_errNumNoDigits, 0, cursor.pos()};
        }
    }
    const unsigned base = detectBase(cursor, radix);
    unsigned digit = 0;
    if (cursor.atEnd()) {
        return {c_errNumNoDigits, 0, cursor.pos()};
    }
    if (!isDigitOf(cursor.at(), base, digit)) {
        return {c_errNumNotDigit, 0, cursor.pos()};
    }
    uint64_t magnitude = 0;
    if (!readDigits(cursor, base, magnitude)) {
        return {c_errNumRange, 0, cursor.pos()};
    }
    cursor.skipWhite();
    uint32_t code = cursor.atEnd() ? 0u : c_errNumTrailing;
    const uint64_t limit = negative ? (uint64_t{1} << 63) : (uint64_t{1} << 63) - 1;
    if (magnitude > limit) {
        code = c_errNumRange;  // the wrapped value is still handed back
    }
    const uint64_t bits = negative ? uint64_t{0} - magnitude : magnitude;
    return {code, static_cast<int64_t>(bits), cursor.pos()};
}

}  // namespace

LongLongT StringC::asLongLong(ErrorT* err_return, int radix, size_t* scanned) const {
    const ParsedT parsed = parseInteger(*this, radix);
    if (err_return != nullptr) {
        *err_return = parsed.code;
    }
    if (scanned != nullptr) {
        *scanned = parsed.scanned;
    }
    return parsed.value;
}

long StringC::asLong(ErrorT* err_return, int radix, size_t* scanned) const {
    return asLongLong(err_return, radix, scanned);
}

BooleanT StringC::asBoolean() const {
    static const char* const c_trueWords[] = {"TRUE", "T", "1", "YES", "ON", "OK", "ENABLED", "ACTIVE"};
    for (const char* word : c_trueWords) {
        if (equalCI(StringC(word, CC_ASCII))) {
            return true;
        }
    }
    return false;
}
