// Trace classes of the configuration variables.
#pragma once

#include "common/tracing/api/TraceClassC.h"

extern TraceClassC TrcReg;          // "Configuring/Registry"
extern TraceClassC TrcRegSearch;    // "Configuring/Registry/Search"
extern TraceClassC TrcRegGet;       // "Configuring/Registry/Get"
extern TraceClassC TrcRegGetRead;   // "Configuring/Registry/Get/Read"
extern TraceClassC TrcRegSet;       // "Configuring/Registry/Set"
extern TraceClassC TrcRegSetWrite;  // "Configuring/Registry/Set/Write"
extern TraceClassC TrcRegDelete;    // "Configuring/Registry/Delete"
extern TraceClassC TrcRegRestore;   // "Configuring/Registry/Restore"
