// Fixed-size basic types shared by every interface of the system.
#pragma once

#include <cstddef>
#include <cstdint>
#include <sys/types.h>

typedef uint8_t BooleanT;  // 0 false, non-zero true
typedef uint8_t U8BitT;
typedef uint16_t U16BitT;
typedef uint32_t U32BitT;
typedef uint64_t U64BitT;
typedef int16_t S16BitT;
typedef int32_t S32BitT;
typedef int64_t S64BitT;
typedef U32BitT UCS4T;   // one character value (up to 0x7FFFFFFF)
typedef U8BitT UTF8T;    // one UTF-8 code unit
typedef U16BitT UTF16T;  // one UTF-16 code unit

static_assert(sizeof(ssize_t) == 8 && sizeof(size_t) == 8, "64-bit counts expected");
static_assert(sizeof(wchar_t) == 4, "wide characters are 32-bit units");
