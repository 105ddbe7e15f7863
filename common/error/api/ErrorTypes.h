// Result codes, severities and sequence numbers of the error library.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/error/api/ResultCodes.h"

// A 32-bit result code carried in a signed 64-bit integer: every code,
// failures included, is a non-negative value.
typedef int64_t ErrorT;

// Position of an entry in a thread's error buffer, numbered from 1.
typedef uintptr_t ErrSequenceT;

enum ErrSevT {
    ERR_SEV_NONE = 0,     // '#': never recorded
    ERR_SEV_MONITOR = 1,  // 'm'
    ERR_SEV_INFO = 2,     // 'i'
    ERR_SEV_WARN = 3,     // 'w'
    ERR_SEV_ERROR = 4,    // 'e'
    ERR_SEV_FATAL = 5     // 'f'
};

// Catalogued codes: 0xE0000000 | set << 16 | number. Only codes with bit 29
// set are looked up in catalogue files; set 0 holds errno values.
constexpr uint32_t c_errCataloguedBit = 0x20000000u;

inline constexpr bool errIsCatalogued(ErrorT err) {
    return (static_cast<uint32_t>(err) & c_errCataloguedBit) != 0;
}
inline constexpr unsigned errSet(ErrorT err) {
    return (static_cast<uint32_t>(err) >> 16) & 0xFFFu;
}
inline constexpr unsigned errNumber(ErrorT err) {
    return static_cast<uint32_t>(err) & 0xFFFFu;
}

// The name of a severity in trace output ("None" ... "Fatal"); the empty
// text for a value outside the enumeration.
const char* errSevTraceName(ErrSevT sev);

// The severity a record letter stands for; false when c is no severity letter.
bool errSevFromLetter(char c, ErrSevT& sev);
