// Trace classes of the registry keys and values.
#pragma once

#include "common/tracing/api/TraceClassC.h"

extern TraceClassC TrcRegKey;              // "Configuring/Registry/Keys"
extern TraceClassC TrcRegKeyOpen;          // "Configuring/Registry/Keys/Open"
extern TraceClassC TrcRegKeyCreateSubKey;  // "Configuring/Registry/Keys/CreateSubKey"
extern TraceClassC TrcRegKeyDeleteKey;     // "Configuring/Registry/Keys/Delete"
extern TraceClassC TrcRegKeyDeleteVal;     // "Configuring/Registry/Delete"
extern TraceClassC TrcRegValGet;           // "Configuring/Registry/Get"
extern TraceClassC TrcRegValSet;           // "Configuring/Registry/Set"
