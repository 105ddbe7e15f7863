// Offering error events to the tracer under "0,Error/<kind>/<severity>/
// <set>/<number>".
#pragma once

#include "common/error/api/ErrorTypes.h"
#include "common/string/api/StringC.h"

constexpr const char* c_errTraceOccurrence = "Occurrence";
constexpr const char* c_errTraceReport = "Report";
constexpr const char* c_errTraceRecovery = "Recovery";

// Traces one event when its class is enabled. A text with parts separated
// by 0x01 is traced as "Problem: ..., Reason: ..., Solution: ...".
void TraceError(const char* kind, ErrorT code, ErrSevT sev, const StringC& text);

// The text as TraceError writes it.
StringC ErrTraceText(const StringC& text);
