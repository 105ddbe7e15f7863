#include "common/isolib/IsoDigits.h"

#include "common/i18n/Unicode.h"

namespace {

UCS4T charAt(const Latin1C& chars, size_t i) {
    return i < chars.bytes() ? static_cast<unsigned char>(chars.value()[i]) : 0;
}

}  // namespace

size_t IsoFirstNonDigit(const Latin1C& chars, size_t from, size_t to) {
    for (size_t i = from; i < to; ++i) {
        if (!UCS4IsNumeric(charAt(chars, i))) {
            return i;
        }
    }
    return to;
}

int IsoDigitsValue(const Latin1C& chars, size_t from, size_t to) {
    int value = 0;
    for (size_t i = from; i < to; ++i) {
        value = value * 10 + UCS4Digit(charAt(chars, i));
    }
    return value;
}
