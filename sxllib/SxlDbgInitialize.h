// The context library's trace flags, from the environment variable
// SXSXLTRACE.
#pragma once

#include "common/string/api/BasicTypes.h"

class TraceC;

// Null until SxlDbgInitialize runs.
extern TraceC* sxlTrcObjP;

// Makes the trace flags (replacing earlier ones) from SXSXLTRACE, read
// with AccessEnv; true.
BooleanT SxlDbgInitialize();
