// Day numbers of the proleptic Gregorian calendar: day 1 is 0001-01-01,
// 1970-01-01 is day 719163 (a Thursday).
#pragma once

// The day number of a date; every division truncates.
long datol(long y, long m, long d);

// The date of a day number, and its weekday (0 Sunday to 6 Saturday).
void ltodate(long n, long& year, long& month, long& day, long& wday);
