#include "common/isolib/IsoDateTimeC.h"

#include <cstring>
#include <vector>

#include "common/cmnlib/assert.h"
#include "common/isolib/IsoSystemTime.h"
#include "common/string/api/Sys8C.h"

IsoDateTimeC::IsoDateTimeC()
    : d(2000, 1, 1), t(0, 0, 0, IsoTimeC::Local, c_isoNoOffset, nullptr), m_set_invalid(false) {
    DateChanged(false);
}

IsoDateTimeC::IsoDateTimeC(int year, int month, int day, int hour, int minute, int second,
                           IsoTimeC::ZoneE zone, int timeOffset)
    : d(year, month, day), t(hour, minute, second, zone, timeOffset, nullptr), m_set_invalid(false) {
    DateChanged(false);
}

IsoDateTimeC::IsoDateTimeC(const IsoDateC& date, const IsoTimeC& time)
    : d(date), t(time), m_set_invalid(false) {
    DateChanged(false);
}

IsoDateTimeC& IsoDateTimeC::operator=(const IsoDateTimeC& other) {
    d = other.d;
    t = other.t;
    t.m_dstFlag = other.t.m_dstFlag;
    t.m_dstKnown = other.t.m_dstKnown;
    m_set_invalid = other.m_set_invalid;
    return *this;
}

void IsoDateTimeC::SetTime(const IsoTimeC& time) {
    t = time;
    DateChanged(false);
}

IsoDateTimeC& IsoDateTimeC::operator=(const IsoTimeC& time) {
    SetTime(time);
    return *this;
}

void IsoDateTimeC::SetDate(const IsoDateC& date) {
    d = date;
    t.m_dstKnown = false;
    DateChanged(false);
}

IsoDateTimeC& IsoDateTimeC::operator=(const IsoDateC& date) {
    SetDate(date);
    return *this;
}

void IsoDateTimeC::Set(const IsoDateC& date, const IsoTimeC& time, IsoTimeC::ZoneE, int) {
    d = date;
    t = time;
    DateChanged(false);
}

void IsoDateTimeC::Set(const tm* p_tm, IsoTimeC::ZoneE zone, int timeOffset) {
    d.Set(p_tm);
    t.Set(p_tm, zone, timeOffset);
    DateChanged(false);
}

void IsoDateTimeC::Get(tm* p_tm) const {
    CMN_ASSERT(p_tm != nullptr);
    if (p_tm == nullptr) {
        return;
    }
    d.Get(p_tm);
    tm timeOfDay;
    t.Get(&timeOfDay);
    p_tm->tm_hour = timeOfDay.tm_hour;
    p_tm->tm_min = timeOfDay.tm_min;
    p_tm->tm_sec = timeOfDay.tm_sec;
    p_tm->tm_isdst = timeOfDay.tm_isdst;
}

void IsoDateTimeC::Set(const JEXSYSTEMTIME* p_st, IsoTimeC::ZoneE zone, int timeOffset) {
    if (p_st == nullptr) {
        Set(static_cast<const tm*>(nullptr), zone, c_isoNoOffset);
        return;
    }
    tm broken;
    IsoSystemTimeToTm(*p_st, zone == IsoTimeC::Gmt, &broken);
    Set(&broken, zone, timeOffset);
}

void IsoDateTimeC::Get(JEXSYSTEMTIME* p_st) const {
    CMN_ASSERT(p_st != nullptr);
    if (p_st == nullptr) {
        return;
    }
    tm broken;
    Get(&broken);
    IsoTmToSystemTime(broken, p_st);
}

BooleanT IsoDateTimeC::Set(time_t timeValue) {
    tm broken;
    gmtime_r(&timeValue, &broken);
    Set(&broken, IsoTimeC::Gmt, c_isoNoOffset);
    return true;
}

BooleanT IsoDateTimeC::Get(time_t* p_ptimet) const {
    CMN_ASSERT_MSG(p_ptimet != nullptr, "p_ptimet != __null");
    if (p_ptimet == nullptr) {
        return false;
    }
    tm broken;
    Get(&broken);
    *p_ptimet = t.GetZone() == IsoTimeC::Gmt ? timegm(&broken) : mktime(&broken);
    return true;
}

time_t IsoDateTimeC::MinusInSeconds(const IsoDateTimeC& other) const {
    time_t mine = 0;
    time_t theirs = 0;
    Get(&mine);
    other.Get(&theirs);
    return mine - theirs;
}

void IsoDateTimeC::SetCurrent(IsoTimeC::ZoneE zone, int) {
    Set(time(nullptr));
    SetTimezone(zone, c_isoNoOffset);
}

void IsoDateTimeC::SetTimezone(IsoTimeC::ZoneE zone, int) {
    if (zone == t.GetZone()) {
        return;
    }
    AddDays(t.SetZone(zone));
}

void IsoDateTimeC::ChangeTimeOffset(IsoTimeC::ZoneE) {}

BooleanT IsoDateTimeC::AddDays(int day) {
    const BooleanT moved = d.AddDays(day);
    if (moved && day != 0) {
        t.m_dstKnown = false;
        DateChanged(false);
    }
    return moved;
}

BooleanT IsoDateTimeC::AddTime(int hour, int min, int sec) {
    const int carry = t.Add(hour, min, sec);
    if (!d.AddDays(carry)) {
        return false;
    }
    DateChanged(true);
    return true;
}

bool IsoDateTimeC::operator<(const IsoDateTimeC& other) const {
    IsoDateTimeC left(*this);
    left.SetTimezone(other.GetTimezone(), c_isoNoOffset);
    if (left.d < other.d) return true;
    if (other.d < left.d) return false;
    return left.t < other.t;
}

bool IsoDateTimeC::operator>(const IsoDateTimeC& other) const {
    IsoDateTimeC left(*this);
    left.SetTimezone(other.GetTimezone(), c_isoNoOffset);
    if (left.d > other.d) return true;
    if (other.d > left.d) return false;
    return left.t > other.t;
}

bool IsoDateTimeC::operator==(const IsoDateTimeC& other) const {
    IsoDateTimeC left(*this);
    left.SetTimezone(other.GetTimezone(), c_isoNoOffset);
    return left.t == other.t && left.d == other.d;
}

StringC IsoDateTimeC::FormatTime(StringC p_Format) const {
    tm broken;
    Get(&broken);
    const Sys8C format(p_Format);
    for (size_t room = 80; room <= 4096; room *= 4) {
        std::vector<char> text(room);
        const size_t n = strftime(text.data(), room, format.value(), &broken);
        if (n > 0) {
            return StringC(text.data(), n, StringC::CC_SYS8);
        }
    }
    return StringC();
}

void IsoDateTimeC::DateChanged(BooleanT adjust_time_for_dst) {
    d.UpdateWeekYearDays();
    tm broken;
    Get(&broken);
    if (t.GetZone() == IsoTimeC::Gmt) {
        const time_t instant = timegm(&broken);
        tm local;
        if (localtime_r(&instant, &local) != nullptr) {
            t.m_dstFlag = local.tm_isdst > 0;
            t.m_dstKnown = local.tm_isdst >= 0;
        }
        return;
    }
    mktime(&broken);
    const bool inDst = broken.tm_isdst > 0;
    if (adjust_time_for_dst && (!t.m_dstKnown || t.m_dstFlag != inDst)) {
        Set(&broken, IsoTimeC::Local, c_isoNoOffset);
        return;
    }
    if (!t.m_dstKnown) {
        t.m_dstFlag = inDst;
        t.m_dstKnown = broken.tm_isdst >= 0;
    }
}
