// Trace classes of the TLS stream.
#pragma once

#include "common/tracing/api/TraceClassC.h"

extern TraceClassC TrcNetlibBasicSSL;       // warnings (certificate checks off)
extern TraceClassC TrcNetlibDetailSSL;      // states and checks
extern TraceClassC TrcNetlibDetailSSLData;  // the cleartext, credentials masked
