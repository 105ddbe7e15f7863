// What the parts of ProcessC share among themselves.
#pragma once

#include "common/error/api/ErrorTypes.h"
#include "common/string/api/BasicTypes.h"
#include "common/tracing/api/TraceClassC.h"

// "Communication/Process": creation, results and time-outs of children.
extern TraceClassC g_trcProcess;

// The code of a failed system call; never success, even when err is 0.
ErrorT ProcessSysFailure(int err);

// Milliseconds of the monotonic clock.
S64BitT ProcessMonotonicMs();
