// Conversions between the Windows system-time record and broken-down time.
#pragma once

#include <ctime>

#include "common/isolib/JEXSYSTEMTIME.h"

// Year - 1900, month - 1, week day, day, hour, minute and second of the
// record; day of year -1; tm_isdst 0 for a UTC time, else -1 (unknown).
void IsoSystemTimeToTm(const JEXSYSTEMTIME& st, bool utc, tm* p_tm);
// The record of a broken-down time; milliseconds 0.
void IsoTmToSystemTime(const tm& t, JEXSYSTEMTIME* p_st);
