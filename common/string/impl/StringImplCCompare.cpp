// StringImplC: byte order, case-independent order and natural order.
#include <climits>
#include <cstring>

#include "common/string/api/StringC.h"
#include "common/string/impl/StringImplBuffer.h"
#include "common/string/impl/StringImplC.h"
#include "common/string/impl/StringImplWalk.h"

using namespace StringWalk;

namespace {

// a - b as an int, saturated so that the sign is always right.
int difference(size_t a, size_t b) {
    if (a >= b) {
        return a - b > static_cast<size_t>(INT_MAX) ? INT_MAX : static_cast<int>(a - b);
    }
    return b - a > static_cast<size_t>(INT_MAX) ? -INT_MAX : -static_cast<int>(b - a);
}

UCS4T asciiLower(UTF8T c) { return (c >= 'A' && c <= 'Z') ? c + 0x20u : c; }

int charDifference(UCS4T a, UCS4T b) {
    return static_cast<int>(static_cast<S64BitT>(a) - static_cast<S64BitT>(b));
}

}  // namespace

int StringImplC::compare(const StringImplI& other) const {
    if (&other == this) {
        return 0;
    }
    const Utf8BytesC theirs(other);
    const UTF8T* a = data;
    const UTF8T* b = theirs.bytes();
    const size_t common = numBytes < theirs.length() ? numBytes : theirs.length();
    size_t i = 0;
    while (common - i >= 8 && load8(a + i) == load8(b + i)) {
        i += 8;
    }
    while (i < common && a[i] == b[i]) {
        ++i;
    }
    if (i < common) {
        return static_cast<int>(a[i]) - static_cast<int>(b[i]);
    }
    return difference(numBytes, theirs.length());
}

// The other text counts as ended at its end (its terminator reads as 0 from
// there on), so a NUL inside this text never leads a read past it.
int StringImplC::collate(const StringImplI& other) const {
    if (&other == this) {
        return 0;
    }
    const Utf8BytesC theirs(other);
    const size_t common = numBytes < theirs.length() ? numBytes : theirs.length();
    const UTF8T* a = data;
    const UTF8T* limit = data + common;
    const UTF8T* b = theirs.bytes();
    while (a < limit) {
        if (*a < 0x80 && b < theirs.end() && *b < 0x80 && (a + 1 == end() || isStart(a[1])) &&
            (b + 1 == theirs.end() || isStart(b[1]))) {
            // Two ASCII characters: the lower case of a letter is 0x20 above it.
            const UCS4T mine = asciiLower(*a++);
            const UCS4T their = asciiLower(*b++);
            if (mine != their) {
                return charDifference(mine, their);
            }
            continue;
        }
        const UCS4T mine = UCS4ToLower(decode(a, end()));
        const UCS4T their = b < theirs.end() ? UCS4ToLower(decode(b, theirs.end())) : 0;
        if (mine != their) {
            return charDifference(mine, their);
        }
    }
    return difference(numBytes, theirs.length());
}

namespace {

// Reads the run of decimal digits at p as a number (wrapping on overflow)
// and moves p behind it.
S64BitT readNumber(const UTF8T*& p, const UTF8T* end) {
    U64BitT value = 0;
    while (p < end) {
        const UTF8T* next = p;
        const int digit = UCS4Digit(decode(next, end));
        if (digit < 0) {
            break;
        }
        value = value * 10 + static_cast<U64BitT>(digit);
        p = next;
    }
    return static_cast<S64BitT>(value);
}

}  // namespace

int StringImplC::compareNat(const StringImplI& other, BooleanT case_indep) const {
    if (&other == this) {
        return 0;
    }
    const Utf8BytesC theirs(other);
    const UTF8T* a = data;
    const UTF8T* b = theirs.bytes();
    while (a < end() && b < theirs.end()) {
        const UTF8T* nextA = a;
        const UTF8T* nextB = b;
        UCS4T ca = decode(nextA, end());
        UCS4T cb = decode(nextB, theirs.end());
        const bool digitA = UCS4Digit(ca) >= 0;
        const bool digitB = UCS4Digit(cb) >= 0;
        if (digitA && digitB) {
            const S64BitT na = readNumber(a, end());
            const S64BitT nb = readNumber(b, theirs.end());
            if (na != nb) {
                return na < nb ? -1 : 1;
            }
            continue;
        }
        if (digitA || digitB) {
            return digitA ? -1 : 1;
        }
        if (case_indep) {
            ca = UCS4ToLower(ca);
            cb = UCS4ToLower(cb);
        }
        if (ca != cb) {
            return ca < cb ? -1 : 1;
        }
        a = nextA;
        b = nextB;
    }
    if (b >= theirs.end()) {
        return a < end() ? 1 : 0;
    }
    return -1;
}
