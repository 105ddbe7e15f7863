// Offsets of the local time zone from UTC, in seconds east of Greenwich.
// They come from localtime_r's tm_gmtoff for the instant concerned: the zone
// values of gettimeofday are always zero on glibc.
#pragma once

#include <ctime>

// The offset in force at the UTC second t (0 when it cannot be determined).
long utcOffsetAtUtc(time_t t);
// The offset in force at the local wall-clock second local_t (seconds since
// 1970 as if the wall clock were UTC).
long utcOffsetAtLocal(time_t local_t);
// The offset in force now.
long currentUtcOffset();
