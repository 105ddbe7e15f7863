// IsoDateTimeC and its texts: ISO 8601, CIM date-time and the SQL-like form,
// and DDT time.
#include <algorithm>
#include <cstdio>

#include "common/ddtlib/DayNumber.h"
#include "common/error/api/ResultCodes.h"
#include "common/isolib/IsoDateTimeC.h"

namespace {

constexpr U64BitT c_ticksPerSecond = 100000000;
constexpr U64BitT c_ticksPerDay = 86400 * c_ticksPerSecond;

// The decimal number of len characters of text from at; false when they
// are not one.
bool readNumber(const StringC& text, size_t at, ssize_t len, long& value) {
    ErrorT err = 0;
    value = text.substr(at, len).asLong(&err, 10);
    return err == 0;
}

}  // namespace

JexResultT IsoDateTimeC::toString(StringC* p_datetime, BooleanT p_showZone) const {
    StringC dateText;
    StringC timeText;
    const JexResultT dateResult = d.toString(p_datetime != nullptr ? &dateText : nullptr);
    const JexResultT timeResult =
        t.toString(p_datetime != nullptr ? &timeText : nullptr, p_showZone, nullptr);
    if (p_datetime != nullptr) {
        *p_datetime = dateText + StringC("T", StringC::CC_ASCII) + timeText;
    }
    return failed(dateResult) ? dateResult : timeResult;
}

JexResultT IsoDateTimeC::fromString(StringC p_datetime, BooleanT p_allowExtended) {
    ssize_t separator = p_datetime.find(static_cast<UCS4T>('T'));
    if (separator < 0 && p_allowExtended) {
        separator = p_datetime.find(static_cast<UCS4T>(' '));
    }
    if (separator < 0) {
        return IsoError(c_errIsoNoTimeSeparator, ArgList << p_datetime);
    }
    const size_t at = static_cast<size_t>(separator);
    const JexResultT dateResult = d.fromString(p_datetime.substr(0, separator), p_allowExtended);
    if (failed(dateResult)) {
        return dateResult;
    }
    const JexResultT timeResult = t.fromString(p_datetime.substr(at + 1), p_allowExtended);
    if (failed(timeResult)) {
        return timeResult;
    }
    DateChanged(false);
    return 0;
}

void IsoDateTimeC::SetFromCIMDateTime(StringC p_cim) {
    long minutes = 0;
    long hour = 0;
    long minute = 0;
    long second = 0;
    long year = 0;
    long month = 0;
    long day = 0;
    const bool read = !p_cim.isEmpty() && readNumber(p_cim, 21, -1, minutes) &&
                      readNumber(p_cim, 8, 2, hour) && readNumber(p_cim, 10, 2, minute) &&
                      readNumber(p_cim, 12, 2, second) && readNumber(p_cim, 0, 4, year) &&
                      readNumber(p_cim, 4, 2, month) && readNumber(p_cim, 6, 2, day);
    if (!read) {
        Set(static_cast<const tm*>(nullptr), IsoTimeC::Local, c_isoNoOffset);
        return;
    }
    // Minutes east of UTC as +-hhmm; anything beyond a day fails the zone rules.
    const long offset = std::max(-99999L, std::min(99999L, minutes / 60 * 100 + minutes % 60));
    d = IsoDateC(static_cast<int>(year), static_cast<int>(month), static_cast<int>(day));
    t = IsoTimeC(static_cast<int>(hour), static_cast<int>(minute), static_cast<int>(second),
                 IsoTimeC::Local, static_cast<int>(offset), nullptr);
    t.m_dstKnown = false;
    DateChanged(false);
}

JexResultT IsoDateTimeC::toDDTTimeT(U64BitT* p_datetime) const {
    if (p_datetime == nullptr) {
        return toJexResult(c_errBadArgument);
    }
    const long days = datol(d.m_year, d.m_month, d.m_day);
    const long seconds = static_cast<long>(t.m_hour) * 3600 + t.m_minute * 60 + t.m_second;
    *p_datetime = (static_cast<U64BitT>(days) * 86400 + static_cast<U64BitT>(seconds)) *
                  c_ticksPerSecond;
    return 0;
}

JexResultT IsoDateTimeC::fromDDTTimeT(U64BitT datetime) {
    const long dayNumber = static_cast<long>(datetime / c_ticksPerDay);
    long year = 0;
    long month = 0;
    long day = 0;
    long wday = 0;
    ltodate(dayNumber, year, month, day, wday);
    const IsoDateC date(static_cast<int>(year), static_cast<int>(month), static_cast<int>(day));
    if (!date.valid()) {
        return IsoError(c_errIsoDateNumeric, ArgList << date.m_year << date.m_month << date.m_day);
    }
    const int seconds = static_cast<int>((datetime % c_ticksPerDay) / c_ticksPerSecond);
    const int hour = seconds / 3600;
    const int minute = seconds / 60 % 60;
    const int second = seconds % 60;
    if (hour > 23) {
        return IsoError(c_errIsoDateTimeNumeric, ArgList << date.m_year << date.m_month
                                                         << date.m_day << hour << minute << second);
    }
    d = date;
    t.m_hour = hour;
    t.m_minute = minute;
    t.m_second = second;
    t.m_set_invalid = false;
    DateChanged(false);
    return 0;
}

JexResultT IsoDateTimeC::toSQLTime(StringC* pString) const {
    if (pString == nullptr) {
        return toJexResult(c_errBadArgument);
    }
    char text[96];
    snprintf(text, sizeof(text), "%d-%d-%d %d:%d:%d", d.m_year, d.m_month, d.m_day, t.m_hour,
             t.m_minute, t.m_second);
    *pString = StringC(text, StringC::CC_ASCII);
    return 0;
}

JexResultT IsoDateTimeC::fromSQLTime(StringC*) { return toJexResult(c_errUnsupported); }
