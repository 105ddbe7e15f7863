#include "common/isolib/IsoTimeC.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/cmnlib/assert.h"
#include "common/isolib/IsoSystemTime.h"
#include "common/isolib/IsoZone.h"

namespace {

constexpr long c_secondsPerDay = 86400;

long floorDiv(long a, long b) {
    long q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

}  // namespace

IsoTimeC::IsoTimeC(int hour, int minute, int second, ZoneE zone, int timeOffset, int* dayOffset)
    : m_hour(hour),
      m_minute(minute),
      m_second(second),
      m_zone(zone),
      m_tzOffset(IsoLocalStandardOffset()),
      m_dstFlag(false),
      m_dstKnown(false),
      m_set_invalid(false) {
    if (dayOffset != nullptr) {
        *dayOffset = 0;
    }
    if (!HandleZoneChecks(zone, timeOffset)) {
        m_set_invalid = true;
    }
}

IsoTimeC& IsoTimeC::operator=(const IsoTimeC& other) {
    m_zone = other.m_zone;
    m_hour = other.m_hour;
    m_minute = other.m_minute;
    m_second = other.m_second;
    m_tzOffset = other.m_tzOffset;
    m_set_invalid = other.m_set_invalid;
    m_dstFlag = false;
    m_dstKnown = false;
    return *this;
}

BooleanT IsoTimeC::valid() const {
    return m_hour >= 0 && m_hour <= 23 && m_minute >= 0 && m_minute <= 59 && m_second >= 0 &&
           m_second <= 59 && !m_set_invalid;
}

int IsoTimeC::GetTimeOffset() const {
    return (m_tzOffset % 60) + (m_tzOffset / 60) * 100 + (m_dstFlag ? 100 : 0);
}

BooleanT IsoTimeC::CheckTimeOffset(int timeOffset) {
    if (timeOffset == c_isoNoOffset) {
        return true;
    }
    const int magnitude = abs(timeOffset);
    return magnitude / 100 <= 23 && magnitude % 100 < 60;
}

bool IsoTimeC::operator==(const IsoTimeC& other) const {
    return m_zone == other.m_zone && m_hour == other.m_hour && m_minute == other.m_minute &&
           m_second == other.m_second && m_set_invalid == other.m_set_invalid;
}

bool IsoTimeC::operator<(const IsoTimeC& other) const {
    if (m_hour != other.m_hour) return m_hour < other.m_hour;
    if (m_minute != other.m_minute) return m_minute < other.m_minute;
    return m_second < other.m_second;
}

bool IsoTimeC::operator>(const IsoTimeC& other) const { return other < *this; }

time_t IsoTimeC::MinusInSeconds(const IsoTimeC& other) const {
    return static_cast<time_t>(m_hour - other.m_hour) * 3600 +
           static_cast<time_t>(m_minute - other.m_minute) * 60 + (m_second - other.m_second);
}

int IsoTimeC::Add(int hour, int min, int sec) {
    const long days = hour / 24 + min / 1440 + sec / c_secondsPerDay;
    return normalise(days, static_cast<long>(m_hour) + hour % 24,
                     static_cast<long>(m_minute) + min % 1440,
                     static_cast<long>(m_second) + sec % c_secondsPerDay);
}

int IsoTimeC::normalise(long days, long hour, long min, long sec) {
    const long minutesCarried = floorDiv(sec, 60);
    sec -= minutesCarried * 60;
    min += minutesCarried;
    const long hoursCarried = floorDiv(min, 60);
    min -= hoursCarried * 60;
    hour += hoursCarried;
    const long daysCarried = floorDiv(hour, 24);
    hour -= daysCarried * 24;
    m_hour = static_cast<int>(hour);
    m_minute = static_cast<int>(min);
    m_second = static_cast<int>(sec);
    return static_cast<int>(days + daysCarried);
}

IsoTimeC IsoTimeC::operator+(long sec) const {
    IsoTimeC later(*this);
    later.Add(0, 0, static_cast<int>(sec % c_secondsPerDay));
    return later;
}

IsoTimeC IsoTimeC::operator+=(long sec) {
    Add(0, 0, static_cast<int>(sec % c_secondsPerDay));
    return *this;
}

IsoTimeC IsoTimeC::operator-=(long sec) {
    Add(0, 0, static_cast<int>(-(sec % c_secondsPerDay)));
    return *this;
}

int IsoTimeC::SetZone(ZoneE zone) {
    if (zone == m_zone) {
        return 0;
    }
    m_zone = zone;
    const int delta = m_tzOffset + (m_dstFlag ? 60 : 0);
    return zone == Gmt ? Add(0, -delta, 0) : Add(0, delta, 0);
}

BooleanT IsoTimeC::HandleZoneChecks(ZoneE zone, int timeOffset) {
    const int standard = IsoLocalStandardOffset();
    if (timeOffset == c_isoNoOffset) {
        m_tzOffset = standard;
        m_dstFlag = false;
        m_dstKnown = false;
        m_zone = zone;
        return true;
    }
    if (zone == Gmt && timeOffset == 0) {
        m_tzOffset = standard;
        m_dstFlag = false;
        m_dstKnown = true;
        m_zone = Gmt;
        return true;
    }
    if (!CheckTimeOffset(timeOffset)) {
        return false;
    }
    const int magnitude = abs(timeOffset);
    const int minutes = magnitude / 100 * 60 + magnitude % 100;
    m_tzOffset = timeOffset < 0 ? -minutes : minutes;
    m_dstFlag = false;
    m_dstKnown = true;
    m_zone = zone;
    return true;
}

void IsoTimeC::Set(const tm* p_tm, ZoneE zone, int timeOffset) {
    if (p_tm == nullptr) {
        m_set_invalid = true;
        return;
    }
    m_hour = p_tm->tm_hour;
    m_minute = p_tm->tm_min;
    m_second = p_tm->tm_sec;
    m_set_invalid = !HandleZoneChecks(zone, timeOffset);
    m_dstFlag = p_tm->tm_isdst > 0;
    m_dstKnown = zone != Gmt && p_tm->tm_isdst >= 0;
}

void IsoTimeC::Get(tm* p_tm) const {
    CMN_ASSERT(p_tm != nullptr);
    if (p_tm == nullptr) {
        return;
    }
    memset(p_tm, 0, sizeof(*p_tm));
    p_tm->tm_hour = m_hour;
    p_tm->tm_min = m_minute;
    p_tm->tm_sec = m_second;
    p_tm->tm_yday = -1;
    if (m_zone == Gmt) {
        p_tm->tm_isdst = 0;
    } else {
        p_tm->tm_isdst = m_dstKnown ? (m_dstFlag ? 1 : 0) : -1;
    }
}

void IsoTimeC::Set(const JEXSYSTEMTIME* p_st, ZoneE zone) {
    if (p_st == nullptr) {
        m_set_invalid = true;
        return;
    }
    tm t;
    IsoSystemTimeToTm(*p_st, zone == Gmt, &t);
    Set(&t, zone, c_isoNoOffset);
    m_set_invalid = false;
}

void IsoTimeC::Get(JEXSYSTEMTIME* p_st) const {
    CMN_ASSERT(p_st != nullptr);
    if (p_st == nullptr) {
        return;
    }
    tm t;
    Get(&t);
    IsoTmToSystemTime(t, p_st);
}

void IsoTimeC::SetCurrent(ZoneE zone) {
    const time_t now = time(nullptr);
    tm t;
    if (zone == Gmt) {
        gmtime_r(&now, &t);
    } else {
        localtime_r(&now, &t);
    }
    m_hour = t.tm_hour;
    m_minute = t.tm_min;
    m_second = t.tm_sec;
    m_set_invalid = false;
    HandleZoneChecks(zone, c_isoNoOffset);
}

JexResultT IsoTimeC::toString(StringC* p_time, BooleanT p_showTimeOffset, int* DayAdjust) const {
    if (p_time == nullptr || !valid()) {
        return IsoError(c_errIsoTimeToString, ArgList << m_hour << m_minute << m_second);
    }
    char text[32];
    int n = snprintf(text, sizeof(text), "%02d%02d%02d", m_hour, m_minute, m_second);
    if (m_zone == Gmt) {
        snprintf(text + n, sizeof(text) - n, "Z");
    } else if (p_showTimeOffset) {
        const int offset = GetTimeOffset();
        snprintf(text + n, sizeof(text) - n, "%c%04d", offset < 0 ? '-' : '+', abs(offset));
    }
    *p_time = StringC(text, StringC::CC_ASCII);
    if (DayAdjust != nullptr) {
        *DayAdjust = 0;
    }
    return 0;
}
