/*
 * Defines the trace classes the registry key and value code writes to; each starts with a null
 * first member and a slash-separated category path.
 */
#include "common/reglib/RegTrace.h"

TraceClassC TrcRegKey = {nullptr, "Configuring/Registry/Keys"};
TraceClassC TrcRegKeyOpen = {nullptr, "Configuring/Registry/Keys/Open"};
TraceClassC TrcRegKeyCreateSubKey = {nullptr, "Configuring/Registry/Keys/CreateSubKey"};
TraceClassC TrcRegKeyDeleteKey = {nullptr, "Configuring/Registry/Keys/Delete"};
TraceClassC TrcRegKeyDeleteVal = {nullptr, "Configuring/Registry/Delete"};
TraceClassC TrcRegValGet = {nullptr, "Configuring/Registry/Get"};
TraceClassC TrcRegValSet = {nullptr, "Configuring/Registry/Set"};
