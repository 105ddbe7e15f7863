// The component trace, class "Communication/COM".
#pragma once

#include "common/string/api/ArgListC.h"
#include "common/string/api/StringC.h"
#include "common/tracing/api/TraceClassC.h"
#include "common/tracing/api/TraceIndenterC.h"

extern TraceClassC TrcCOM;

// One line to TrcCOM: format (in the system encoding) with args. A JEXGUID
// argument prints in the brace form. Callers test TrcCOM() first and build no
// arguments when it is off.
void ComTrcOut(const StringC& format, ArgListC args);
// One more (less) level of indentation of the process's trace output, while
// TrcCOM is enabled. Every push is matched by a pop on every path.
void ComTrcPush();
void ComTrcPop();

// A scope that indents the COM trace takes a TraceIndenterC over TrcCOM, so
// the level is restored on every way out.
