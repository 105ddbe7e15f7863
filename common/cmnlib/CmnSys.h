// The time of day and the task id.
#pragma once

#include <sys/time.h>

// gettimeofday into tp; its result.
int GetTimeOfDay(timeval* tp);
// The process id.
long GetTaskId();
