// YMDTimeC: a calendar date and time, kept as 10-nanosecond ticks since day 0
// of the proleptic Gregorian calendar with a lazily computed broken-down form.
#pragma once

#include <cstdint>
#include <ctime>

#include "common/ddtlib/IntervalC.h"
#include "common/string/api/BasicTypes.h"

class StringC;

// 1970-01-01 00:00:00 as ticks since day 0.
constexpr S64BitT TIME_T_OFFSET = 0x563B077755388000LL;
static_assert(TIME_T_OFFSET == 6213568320000000000LL, "719163 days of ticks");

// Recorded by fromString for text it cannot read (the result is the null time).
constexpr uint32_t c_errDateTimeString = 0xE3E80064u;
// Recorded when the parts of a date and time do not survive the round trip.
constexpr uint32_t c_errDateTimeParts = 0xE3E80065u;

// A time whose year is 0 is a time of day alone (an interval below one day);
// the null time is the interval 0. isLocal is only a label: no zone is kept.
// Not safe to share between threads: even reading may fill the cache.
class YMDTimeC {
  public:
    // Bits of the toString flags.
    static constexpr int c_fractionDigits = 7;    // 0 to 7 digits below the second
    static constexpr int c_separators = 8;        // "-" in the date, ":" in the time
    static constexpr int c_dateOnly = 16;         // no time, no fraction
    static constexpr int c_spaceBeforeTime = 32;  // " " instead of "T"

    // The null time: interval 0, UTC.
    YMDTimeC();
    // The given interval; the fields are computed when first used.
    YMDTimeC(const IntervalC& p_interval, bool l);
    // From parts, n10 being the ticks below the second. Parts that do not
    // survive the round trip (30 February, 25:00) are carried over and
    // 0xE3E80065 is recorded.
    YMDTimeC(int y, int M, int d, int h, int m, int s, IntervalC n10, bool l);
    YMDTimeC(int y, int M, int d, int h, int m, int s, bool l);

    static YMDTimeC fromTime_t(time_t t);  // a UTC time
    static YMDTimeC now(bool local);

    // The same instant in the local zone or in UTC; the offset is the one in
    // force at that instant (the current one for a time of day alone).
    YMDTimeC asLocal() const;
    YMDTimeC asUTC() const;

    IntervalC asInterval() const;
    operator IntervalC() const { return asInterval(); }

    YMDTimeC operator+(const IntervalC& i) const;
    YMDTimeC operator-(const IntervalC& i) const;
    YMDTimeC& operator+=(const IntervalC& i);
    YMDTimeC& operator-=(const IntervalC& i);
    // Differences and comparisons look at the intervals alone, not at isLocal.
    IntervalC operator-(const YMDTimeC& o) const;
    bool operator>(const YMDTimeC& o) const { return asInterval() > o.asInterval(); }
    bool operator>=(const YMDTimeC& o) const { return asInterval() >= o.asInterval(); }
    bool operator<(const YMDTimeC& o) const { return asInterval() < o.asInterval(); }
    bool operator<=(const YMDTimeC& o) const { return asInterval() <= o.asInterval(); }
    bool operator==(const YMDTimeC& o) const { return asInterval() == o.asInterval(); }
    bool operator!=(const YMDTimeC& o) const { return asInterval() != o.asInterval(); }

    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const;
    int Minute() const;
    int Second() const;
    int DayOfWeek() const;  // 0 Sunday to 6 Saturday

    // Text form; flags from the c_ constants above, for example
    // c_separators | 3 gives 2024-01-31T12:30:45125Z for a UTC time. The
    // fraction is rounded half up; a carry moves into the seconds.
    StringC toString(int flags) const;
    // Reads the forms toString writes (and a time of day alone); on failure
    // records 0xE3E80064 and returns the null time.
    static YMDTimeC fromString(StringC s);

    // The fields fill in when first read, so they are mutable.
    mutable IntervalC interval;
    mutable S16BitT year;
    mutable S16BitT month;
    mutable S16BitT day;
    mutable S16BitT hour;
    mutable S16BitT minute;
    mutable S16BitT second;
    U8BitT isLocal;
    mutable U8BitT interval_has_ymdhms;
    mutable U8BitT ymdhms_valid;
    mutable int8_t wday;

  private:
    void prepareInterval() const;
    void prepareYMDHMS() const;
    static void reportInvalidParts(int y, int M, int d, int h, int m, int s);
};
