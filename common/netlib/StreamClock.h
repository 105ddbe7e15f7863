// The clock that every stream deadline and wait is measured on:
// CLOCK_MONOTONIC, so that a step of the time of day moves none of them.
// Readings run a second ahead of the monotonic clock, so that none is 0,
// which the streams take for "not yet".
#pragma once

#include "common/cmnlib/CmnSys.h"

inline long long StreamClockMs() { return GetMonotonicMs() + 1000; }
