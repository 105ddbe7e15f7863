#include "common/cmnlib/CmnSys.h"

#include <time.h>
#include <unistd.h>

int GetTimeOfDay(timeval* tp) { return gettimeofday(tp, nullptr); }

long long GetMonotonicMs() {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

long GetTaskId() { return static_cast<long>(getpid()); }
