// CmnEnumNumber: the number an enum object holds, read as the enum's
// underlying type. For values a caller may have filled with any number
// (one from outside, a deliberately wrong one): reading such a number as
// the enum itself is undefined, so it is checked as a number.
#pragma once

#include <cstring>
#include <type_traits>

template <class EnumT>
std::underlying_type_t<EnumT> CmnEnumNumber(const EnumT& value) {
    static_assert(std::is_enum<EnumT>::value, "CmnEnumNumber reads enums");
    std::underlying_type_t<EnumT> number;
    std::memcpy(&number, &value, sizeof number);
    return number;
}
