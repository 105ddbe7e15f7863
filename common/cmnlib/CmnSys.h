// The time of day, the clock of deadlines and the task id.
#pragma once

#include <sys/time.h>

// gettimeofday into tp; its result. It names and stamps things only: a
// step of the clock moves it.
int GetTimeOfDay(timeval* tp);
// Milliseconds on CLOCK_MONOTONIC, which only goes forward: every deadline
// and every wait is measured on it.
long long GetMonotonicMs();
// The process id.
long GetTaskId();
