// Decimal digits of the ISO texts, looked at one character at a time.
#pragma once

#include <cstddef>

#include "common/isolib/Latin1C.h"

// The 0-based position of the first character in [from, to) of chars that is
// not a decimal digit, or to when all are digits.
size_t IsoFirstNonDigit(const Latin1C& chars, size_t from, size_t to);
// The number the digits in [from, to) of chars spell.
int IsoDigitsValue(const Latin1C& chars, size_t from, size_t to);
