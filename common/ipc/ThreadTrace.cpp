#include "common/ipc/ThreadTrace.h"

TraceClassC TrcThread = {nullptr, "Communication/Thread"};
TraceClassC TrcCondition = {nullptr, "Communication/Condition"};
