// The developer trace of the system information: flags from OSITRACE and
// their output.
#pragma once

#include "common/string/api/BasicTypes.h"

class IndentedTraceC;

// A new flag set (the caller owns it) parsed from the variable OSITRACE
// (through AccessEnv, so a preference [Environment] entry counts too); null
// when it is not set or does not parse.
IndentedTraceC* OsiSetupTrace();

// Whether the flags made by OsiSetupTrace on the first call, and kept,
// enable letter at sub-level level.
BooleanT OsiTraceOn(char letter, int level);

// One piece of developer trace text (TrcOut).
void OsiTraceOut(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
