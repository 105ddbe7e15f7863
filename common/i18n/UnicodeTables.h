// Constant Unicode tables behind the character functions, generated from the
// Unicode Character Database (characters assigned by Unicode 3.0, Basic
// Multilingual Plane) by tools/gen_unicode_tables.py into UnicodeTables.cpp.
#pragma once

#include "common/string/api/BasicTypes.h"

// A run of code points sharing one case-mapping delta.
struct UnicodeCaseRangeT {
    U16BitT first;
    U16BitT last;
    S32BitT delta;  // mapped = code point + delta
};

// A code point whose title-case mapping differs from its upper-case mapping.
struct UnicodeTitleCaseT {
    U16BitT code;
    S32BitT delta;
};

// A run of decimal digits; its last character has the value 9.
struct UnicodeDigitRangeT {
    U16BitT first;
    U16BitT last;
};

// Sorted by first code point; ranges do not overlap.
extern const UnicodeCaseRangeT UnicodeToUpper[];
extern const size_t UnicodeToUpperCount;
extern const UnicodeCaseRangeT UnicodeToLower[];
extern const size_t UnicodeToLowerCount;
extern const UnicodeTitleCaseT UnicodeToTitle[];
extern const size_t UnicodeToTitleCount;
// Cased letters (Lu, Ll, Lt) with neither an upper- nor a lower-case mapping; sorted.
extern const U16BitT UnicodeNoCaseConvLetters[];
extern const size_t UnicodeNoCaseConvLettersCount;
extern const UnicodeDigitRangeT UCS4_DigitRanges[];
extern const size_t UCS4_DigitRangesCount;
