// Environment variables as strings in the system 8-bit encoding.
#pragma once

#include "common/error/api/ErrorTypes.h"
#include "common/string/api/StringC.h"

// The value, or the empty string when the variable is unset.
StringC GetEnv(StringC name);
// Sets (overwriting) or removes the variable: 0, or 0xE0000000 | errno when
// the system refuses.
ErrorT SetEnv(StringC name, StringC value);
ErrorT UnSetEnv(StringC name);
