// The result code of a failed system call in the tracing code.
#pragma once

#include "common/error/api/ErrorTypes.h"

// 0xE0000000 | errno; a generic failure when errno was not set, so that a
// failure is never reported as success.
inline ErrorT traceErrnoCode(int err) { return err == 0 ? c_errFailure : errnoResult(err); }
