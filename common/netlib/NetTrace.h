// Trace classes of the network library. Every line is written through
// StreamRegistryC::TraceOutput under TrcNetlib; callers test their own class
// first.
#pragma once

#include "common/tracing/api/TraceClassC.h"

extern TraceClassC TrcNetlib;
extern TraceClassC TrcNetlibBasicSelect;
extern TraceClassC TrcNetlibBasicSocket;
extern TraceClassC TrcNetlibBasicRead;
extern TraceClassC TrcNetlibBasicWrite;
extern TraceClassC TrcNetlibBasicClose;
extern TraceClassC TrcNetlibBasicGetSockOpt;
extern TraceClassC TrcNetlibBasicError;
extern TraceClassC TrcNetlibBasicHosts;
extern TraceClassC TrcNetlibBasicReadData;
extern TraceClassC TrcNetlibBasicWriteData;
extern TraceClassC TrcNetlibDetailStream;
extern TraceClassC TrcNetlibDetailStreamRegistry;
extern TraceClassC TrcNetlibDetailSocket;
extern TraceClassC TrcNetlibDetailInetAddress;
