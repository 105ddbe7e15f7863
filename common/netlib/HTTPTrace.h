// Trace classes of the HTTP engine, methods and URL streams.
#pragma once

#include "common/tracing/api/TraceClassC.h"

extern TraceClassC TrcNetlibDetailHTTP;
extern TraceClassC TrcNetlibDetailHTTPGet;
extern TraceClassC TrcNetlibDetailHTTPPut;
extern TraceClassC TrcNetlibDetailURLProxy;
extern TraceClassC TrcNetlibDetailURLGet;
extern TraceClassC TrcNetlibDetailURLPut;
