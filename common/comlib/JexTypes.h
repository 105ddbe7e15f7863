// The basic value types of the component interfaces.
#pragma once

#include "common/string/api/BasicTypes.h"

// The result type of component interfaces: the 32-bit code sign-extended to
// 64 bits, so that every failure is negative.
typedef S64BitT JexResultT;

// Truth value of the component interfaces.
typedef bool JexBooleanT;
