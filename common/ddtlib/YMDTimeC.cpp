#include "common/ddtlib/YMDTimeC.h"

#include <cstddef>

#include "common/ddtlib/DayNumber.h"
#include "common/ddtlib/LocalOffset.h"

static_assert(sizeof(YMDTimeC) == 24, "YMDTimeC layout");
static_assert(offsetof(YMDTimeC, interval) == 0, "YMDTimeC layout");
static_assert(offsetof(YMDTimeC, year) == 8, "YMDTimeC layout");
static_assert(offsetof(YMDTimeC, second) == 18, "YMDTimeC layout");
static_assert(offsetof(YMDTimeC, isLocal) == 20, "YMDTimeC layout");
static_assert(offsetof(YMDTimeC, wday) == 23, "YMDTimeC layout");

namespace {

// Tick arithmetic wraps instead of overflowing (values far outside the
// calendar then fail the round-trip check of building from parts).
S64BitT wrapMul(S64BitT a, S64BitT b) {
    return static_cast<S64BitT>(static_cast<U64BitT>(a) * static_cast<U64BitT>(b));
}
S64BitT wrapAdd(S64BitT a, S64BitT b) {
    return static_cast<S64BitT>(static_cast<U64BitT>(a) + static_cast<U64BitT>(b));
}
S64BitT wrapSub(S64BitT a, S64BitT b) {
    return static_cast<S64BitT>(static_cast<U64BitT>(a) - static_cast<U64BitT>(b));
}

// The whole seconds since 1970 of a tick count, rounded toward minus infinity.
time_t utcSecondsOf(S64BitT ticks) {
    S64BitT v = wrapSub(ticks, TIME_T_OFFSET);
    S64BitT s = v / c_ticksPerSecond;
    return static_cast<time_t>(v % c_ticksPerSecond < 0 ? s - 1 : s);
}

// A time of day moved by a zone offset stays a time of day.
S64BitT wrapWithinDay(S64BitT ticks) {
    S64BitT r = ticks % c_ticksPerDay;
    return r < 0 ? r + c_ticksPerDay : r;
}

}  // namespace

YMDTimeC::YMDTimeC()
    : interval(0),
      year(0),
      month(0),
      day(0),
      hour(0),
      minute(0),
      second(0),
      isLocal(0),
      interval_has_ymdhms(1),
      ymdhms_valid(0),
      wday(0) {}

YMDTimeC::YMDTimeC(const IntervalC& p_interval, bool l) : YMDTimeC() {
    interval = p_interval;
    isLocal = l ? 1 : 0;
}

YMDTimeC::YMDTimeC(int y, int M, int d, int h, int m, int s, bool l)
    : YMDTimeC(y, M, d, h, m, s, IntervalC(0), l) {}

YMDTimeC::YMDTimeC(int y, int M, int d, int h, int m, int s, IntervalC n10, bool l) : YMDTimeC() {
    year = static_cast<S16BitT>(y);
    month = static_cast<S16BitT>(M);
    day = static_cast<S16BitT>(d);
    hour = static_cast<S16BitT>(h);
    minute = static_cast<S16BitT>(m);
    second = static_cast<S16BitT>(s);
    interval = n10;
    isLocal = l ? 1 : 0;
    interval_has_ymdhms = 0;
    ymdhms_valid = 0;
    prepareInterval();
    prepareYMDHMS();
    if (year != y || month != M || day != d || hour != h || minute != m || second != s) {
        reportInvalidParts(y, M, d, h, m, s);
    }
}

void YMDTimeC::prepareInterval() const {
    if (interval_has_ymdhms) {
        return;
    }
    S64BitT days = datol(year, month, day);
    S64BitT secs = wrapAdd(wrapMul(days, 86400), hour * 3600L + minute * 60L + second);
    interval = IntervalC(wrapAdd(interval.get(), wrapMul(secs, c_ticksPerSecond)));
    interval_has_ymdhms = 1;
}

void YMDTimeC::prepareYMDHMS() const {
    if (ymdhms_valid) {
        return;
    }
    S64BitT days = interval.get() / c_ticksPerDay;
    S64BitT rest = interval.get() - days * c_ticksPerDay;
    long y = 0, M = 0, d = 0, wd = 0;
    ltodate(days, y, M, d, wd);
    S64BitT secs = rest / c_ticksPerSecond;
    year = static_cast<S16BitT>(y);
    month = static_cast<S16BitT>(M);
    day = static_cast<S16BitT>(d);
    wday = static_cast<int8_t>(wd);
    second = static_cast<S16BitT>(secs % 60);
    minute = static_cast<S16BitT>((secs / 60) % 60);
    hour = static_cast<S16BitT>(secs / 3600);
    ymdhms_valid = 1;
}

YMDTimeC YMDTimeC::fromTime_t(time_t t) {
    return YMDTimeC(IntervalC(wrapAdd(wrapMul(t, c_ticksPerSecond), TIME_T_OFFSET)), false);
}

YMDTimeC YMDTimeC::now(bool local) {
    YMDTimeC t = fromTime_t(time(nullptr));
    return local ? t.asLocal() : t;
}

YMDTimeC YMDTimeC::asLocal() const {
    if (isLocal) {
        return *this;
    }
    S64BitT ticks = asInterval().get();
    if (ticks >= 0 && ticks < c_ticksPerDay) {
        return YMDTimeC(IntervalC(wrapWithinDay(ticks + currentUtcOffset() * c_ticksPerSecond)),
                        true);
    }
    long offset = utcOffsetAtUtc(utcSecondsOf(ticks));
    return YMDTimeC(IntervalC(wrapAdd(ticks, wrapMul(offset, c_ticksPerSecond))), true);
}

YMDTimeC YMDTimeC::asUTC() const {
    if (!isLocal) {
        return *this;
    }
    S64BitT ticks = asInterval().get();
    if (ticks >= 0 && ticks < c_ticksPerDay) {
        return YMDTimeC(IntervalC(wrapWithinDay(ticks - currentUtcOffset() * c_ticksPerSecond)),
                        false);
    }
    long offset = utcOffsetAtLocal(utcSecondsOf(ticks));
    return YMDTimeC(IntervalC(wrapSub(ticks, wrapMul(offset, c_ticksPerSecond))), false);
}

IntervalC YMDTimeC::asInterval() const {
    prepareInterval();
    return interval;
}

YMDTimeC YMDTimeC::operator+(const IntervalC& i) const {
    return YMDTimeC(asInterval() + i, isLocal != 0);
}

YMDTimeC YMDTimeC::operator-(const IntervalC& i) const {
    return YMDTimeC(asInterval() - i, isLocal != 0);
}

YMDTimeC& YMDTimeC::operator+=(const IntervalC& i) {
    prepareInterval();
    interval += i;
    ymdhms_valid = 0;
    return *this;
}

YMDTimeC& YMDTimeC::operator-=(const IntervalC& i) {
    prepareInterval();
    interval -= i;
    ymdhms_valid = 0;
    return *this;
}

IntervalC YMDTimeC::operator-(const YMDTimeC& o) const { return asInterval() - o.asInterval(); }

int YMDTimeC::Year() const {
    prepareInterval();
    prepareYMDHMS();
    return year;
}

int YMDTimeC::Month() const {
    Year();
    return month;
}

int YMDTimeC::Day() const {
    Year();
    return day;
}

int YMDTimeC::Hour() const {
    Year();
    return hour;
}

int YMDTimeC::Minute() const {
    Year();
    return minute;
}

int YMDTimeC::Second() const {
    Year();
    return second;
}

int YMDTimeC::DayOfWeek() const {
    Year();
    return wday;
}
