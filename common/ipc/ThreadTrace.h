// Trace classes of the thread and condition classes.
#pragma once

#include "common/tracing/api/TraceClassC.h"

extern TraceClassC TrcThread;     // "Communication/Thread"
extern TraceClassC TrcCondition;  // "Communication/Condition"
