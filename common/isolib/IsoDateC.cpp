#include "common/isolib/IsoDateC.h"

#include <cstring>

#include "common/cmnlib/assert.h"
#include "common/isolib/IsoSystemTime.h"

namespace {

const int c_monthLengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
constexpr long c_daysPer400Years = 146097;

// Days of the years 1 to year - 1.
long daysBeforeYear(long year) {
    const long y = year - 1;
    return y * 365 + y / 4 - y / 100 + y / 400;
}

}  // namespace

IsoDateC::IsoDateC(int year, int month, int day)
    : m_year(year), m_month(month), m_day(day), m_wday(-1), m_yday(-1), m_set_invalid(false) {}

BooleanT IsoDateC::IsLeapYear(int year) {
    return year % 400 == 0 || (year % 4 == 0 && year % 100 != 0);
}

int IsoDateC::DaysInYear(int year) { return IsLeapYear(year) ? 366 : 365; }

int IsoDateC::DaysInMonth(int month, int year) {
    if (month < 1 || month > 12) {
        return 0;
    }
    if (month == 2 && IsLeapYear(year)) {
        return 29;
    }
    return c_monthLengths[month - 1];
}

BooleanT IsoDateC::valid() const {
    return m_year >= 1 && m_month >= 1 && m_month <= 12 && m_day >= 1 &&
           m_day <= DaysInMonth(m_month, m_year) && !m_set_invalid;
}

int IsoDateC::GetDayOfYear() const {
    if (m_yday >= 0) {
        return m_yday + 1;
    }
    int days = m_day;
    for (int month = 1; month < m_month && month <= 12; ++month) {
        days += DaysInMonth(month, m_year);
    }
    return days;
}

bool IsoDateC::operator==(const IsoDateC& other) const {
    return m_year == other.m_year && m_month == other.m_month && m_day == other.m_day &&
           m_set_invalid == other.m_set_invalid;
}

bool IsoDateC::operator<(const IsoDateC& other) const {
    if (m_year != other.m_year) return m_year < other.m_year;
    if (m_month != other.m_month) return m_month < other.m_month;
    return m_day < other.m_day;
}

bool IsoDateC::operator>(const IsoDateC& other) const { return other < *this; }

long IsoDateC::MinusInDays(const IsoDateC& other) const {
    return (daysBeforeYear(m_year) + GetDayOfYear()) -
           (daysBeforeYear(other.m_year) + other.GetDayOfYear());
}

void IsoDateC::Set(const tm* p_tm) {
    if (p_tm == nullptr) {
        m_set_invalid = true;
        return;
    }
    m_day = p_tm->tm_mday;
    m_month = p_tm->tm_mon + 1;
    m_year = p_tm->tm_year + 1900;
    m_wday = p_tm->tm_wday;
    m_yday = p_tm->tm_yday;
    m_set_invalid = false;
}

void IsoDateC::Get(tm* p_tm) const {
    CMN_ASSERT(p_tm != nullptr);
    if (p_tm == nullptr) {
        return;
    }
    memset(p_tm, 0, sizeof(*p_tm));
    p_tm->tm_mday = m_day;
    p_tm->tm_mon = m_month - 1;
    p_tm->tm_year = m_year - 1900;
    p_tm->tm_wday = m_wday;
    p_tm->tm_yday = m_yday;
    p_tm->tm_isdst = -1;
}

void IsoDateC::Set(const JEXSYSTEMTIME* p_st, IsoTimeC::ZoneE zone) {
    if (p_st == nullptr) {
        m_set_invalid = true;
        return;
    }
    tm t;
    IsoSystemTimeToTm(*p_st, zone == IsoTimeC::Gmt, &t);
    Set(&t);
}

void IsoDateC::Get(JEXSYSTEMTIME* p_st) const {
    CMN_ASSERT(p_st != nullptr);
    if (p_st == nullptr) {
        return;
    }
    tm t;
    Get(&t);
    IsoTmToSystemTime(t, p_st);
}

BooleanT IsoDateC::Add(int year, int month) {
    const long months = static_cast<long>(m_month) - 1 + month;
    long carried = months / 12;
    long newMonth = months % 12;
    if (newMonth < 0) {
        newMonth += 12;
        --carried;
    }
    const long newYear = m_year + carried + year;
    const bool ok = newYear >= 1;
    if (ok) {
        m_year = static_cast<int>(newYear);
        m_month = static_cast<int>(newMonth + 1);
    }
    const int length = DaysInMonth(m_month, m_year);
    if (m_day > length) {
        m_day = length;
    }
    UpdateWeekYearDays();
    return ok;
}

BooleanT IsoDateC::AddDays(int day) {
    if (day == 0) {
        return true;
    }
    long n = static_cast<long>(GetDayOfYear()) + day;
    long year = m_year;
    // Every 400 years hold the same number of days.
    if (n > c_daysPer400Years || n < -c_daysPer400Years) {
        const long cycles = n / c_daysPer400Years;
        n -= cycles * c_daysPer400Years;
        year += cycles * 400;
    }
    while (n < 1) {
        --year;
        n += DaysInYear(static_cast<int>(year));
    }
    while (n > DaysInYear(static_cast<int>(year))) {
        n -= DaysInYear(static_cast<int>(year));
        ++year;
    }
    if (year < 1) {
        return false;
    }
    m_year = static_cast<int>(year);
    return SetDayOfYear(static_cast<int>(n));
}

BooleanT IsoDateC::SetDayOfYear(int nday) {
    if (nday < 1 || nday > DaysInYear(m_year)) {
        return false;
    }
    int month = 1;
    int day = nday;
    while (day > DaysInMonth(month, m_year)) {
        day -= DaysInMonth(month, m_year);
        ++month;
    }
    m_month = month;
    m_day = day;
    UpdateWeekYearDays();
    return m_yday == nday - 1;
}

void IsoDateC::SetCurrent() {
    const time_t now = time(nullptr);
    tm t;
    localtime_r(&now, &t);
    Set(&t);
}

// mktime at noon, so that no daylight-saving change moves the date. With a
// 64-bit time_t every four-digit year converts; a date the platform cannot
// convert keeps its week day and day of year unknown.
void IsoDateC::UpdateWeekYearDays() {
    tm t;
    memset(&t, 0, sizeof(t));
    t.tm_year = m_year - 1900;
    t.tm_mon = m_month - 1;
    t.tm_mday = m_day;
    t.tm_hour = 12;
    t.tm_isdst = -1;
    t.tm_wday = -1;
    mktime(&t);
    m_wday = t.tm_wday;
    m_yday = t.tm_wday >= 0 ? t.tm_yday : -1;
}
