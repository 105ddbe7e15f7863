// Result codes of StringC::asLong and StringC::asLongLong (catalogued set 0x0C9).
#pragma once

#include <cstdint>

// Number parsing only hands these codes back through its err_return
// argument; it records nothing in the error buffer. A caller that reports
// one records it itself, with the catalogued text of the code.
constexpr uint32_t c_numberParseSet = 0x0C9u;

constexpr uint32_t numberParseCode(uint32_t number) {
    return 0xE0000000u | (c_numberParseSet << 16) | number;
}

constexpr uint32_t c_errNumTrailing = numberParseCode(2);  // a number, then other characters
constexpr uint32_t c_errNumNoDigits = numberParseCode(3);  // empty, white, or only a sign or base prefix
constexpr uint32_t c_errNumRange = numberParseCode(4);     // the value does not fit
constexpr uint32_t c_errNumNotDigit = numberParseCode(5);  // first significant character not a digit
constexpr uint32_t c_errNumBadRadix = numberParseCode(6);  // radix outside 0 to 36

static_assert(c_errNumTrailing == 0xE0C90002u, "catalogued code");
static_assert(c_errNumBadRadix == 0xE0C90006u, "catalogued code");
