// The basic value types of the component interfaces.
#pragma once

#include "common/comlib/JEXGUID.h"
#include "common/string/api/BasicTypes.h"

// The result type of component interfaces: the 32-bit code sign-extended to
// 64 bits, so that every failure is negative.
typedef S64BitT JexResultT;

// Reference counts, registration handles and initialisation flags.
typedef U64BitT JexLongT;

// Truth value of the component interfaces.
typedef bool JexBooleanT;

// A NUL-terminated 8-bit text in the system encoding.
typedef char* JexStringT;

// A 32-bit result code as a JexResultT (sign-extended).
inline constexpr JexResultT toJexResult(U32BitT code) {
    return static_cast<JexResultT>(static_cast<S32BitT>(code));
}
