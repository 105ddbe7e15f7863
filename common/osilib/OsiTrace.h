// What the system information needs of the task and of the developer
// trace: the environment, and trace flags from OSITRACE with their output.
#pragma once

#include "common/string/api/BasicTypes.h"

// The value of the variable as the task sees it, or null.
const char* OsiAccessEnv(const char* name);

// Whether the flags parsed from OSITRACE enable letter at sub-level level.
// The flags are set up on the first call and kept; without OSITRACE, or
// with a value that does not parse, nothing is enabled.
BooleanT OsiTraceOn(char letter, int level);

// One piece of developer trace text (printf-style).
void OsiTraceOut(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
