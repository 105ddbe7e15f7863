#include "common/cmnlib/CmnSys.h"

#include <unistd.h>

int GetTimeOfDay(timeval* tp) { return gettimeofday(tp, nullptr); }

long GetTaskId() { return static_cast<long>(getpid()); }
