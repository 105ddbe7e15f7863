// Trace classes of the transfer layer (buffered streams, client sockets,
// the connection pool, directories and files). Lines go through
// StreamRegistryC::TraceOutput; callers test their class first.
#pragma once

#include "common/tracing/api/TraceClassC.h"

extern TraceClassC TrcNetlibDetailBufferedStream;
extern TraceClassC TrcNetlibBasicConnect;
extern TraceClassC TrcNetlibBasicPersist;
extern TraceClassC TrcNetlibDetailPersist;
extern TraceClassC TrcNetlibDetailNetDir;
extern TraceClassC TrcNetlibDetailFile;
