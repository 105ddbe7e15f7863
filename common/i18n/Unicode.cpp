#include "common/i18n/Unicode.h"

#include <algorithm>

#include "common/i18n/UnicodeTables.h"

namespace {

// The range of a sorted, non-overlapping case table that holds c, or null.
const UnicodeCaseRangeT* findCaseRange(const UnicodeCaseRangeT* table, size_t count, UCS4T c) {
    const UnicodeCaseRangeT* end = table + count;
    const UnicodeCaseRangeT* it = std::upper_bound(
        table, end, c, [](UCS4T v, const UnicodeCaseRangeT& r) { return v < r.first; });
    if (it == table) return nullptr;
    --it;
    return c <= it->last ? it : nullptr;
}

UCS4T mapCase(const UnicodeCaseRangeT* table, size_t count, UCS4T c) {
    if (c > 0xFFFF) return c;
    const UnicodeCaseRangeT* r = findCaseRange(table, count, c);
    return r != nullptr ? static_cast<UCS4T>(static_cast<S32BitT>(c) + r->delta) : c;
}

struct CodeRangeT {
    UCS4T first;
    UCS4T last;
};

// The Ideographic property of Unicode 3.0.
const CodeRangeT c_ideographic[] = {
    {0x3006, 0x3007}, {0x3021, 0x3029}, {0x3038, 0x303A},
    {0x3400, 0x4DB5}, {0x4E00, 0x9FA5}, {0xF900, 0xFA2D},
};

}  // namespace

UCS4T UCS4ToUpper(UCS4T c) { return mapCase(UnicodeToUpper, UnicodeToUpperCount, c); }

UCS4T UCS4ToLower(UCS4T c) { return mapCase(UnicodeToLower, UnicodeToLowerCount, c); }

UCS4T UCS4ToTitle(UCS4T c) {
    for (size_t i = 0; i < UnicodeToTitleCount; ++i) {
        if (UnicodeToTitle[i].code == c) {
            return static_cast<UCS4T>(static_cast<S32BitT>(c) + UnicodeToTitle[i].delta);
        }
    }
    return UCS4ToUpper(c);
}

bool UCS4IsAlphabetic(UCS4T c) {
    if (UCS4ToUpper(c) != c || UCS4ToLower(c) != c) return true;
    if (c > 0xFFFF) return false;
    return std::binary_search(UnicodeNoCaseConvLetters,
                              UnicodeNoCaseConvLetters + UnicodeNoCaseConvLettersCount,
                              static_cast<U16BitT>(c));
}

int UCS4Digit(UCS4T c) {
    for (size_t i = 0; i < UCS4_DigitRangesCount && UCS4_DigitRanges[i].first <= c; ++i) {
        if (c <= UCS4_DigitRanges[i].last) {
            return static_cast<int>(c) - static_cast<int>(UCS4_DigitRanges[i].last) + 9;
        }
    }
    return c == 0x3007 ? 0 : -1;
}

bool UCS4IsIdeographic(UCS4T c) {
    for (const CodeRangeT& r : c_ideographic) {
        if (c >= r.first && c <= r.last) return true;
    }
    return false;
}
