// IsoDateTimeC: a date and a time of day with its zone, converted to and from
// the ISO 8601 basic form yyyymmddThhmmss[Z|+hhmm], broken-down time, time_t,
// the Windows system-time record, CIM date-time texts, an SQL-like text and
// DDT time (10-nanosecond units since day 0 of the proleptic Gregorian
// calendar).
#pragma once

#include <ctime>

#include "common/isolib/IsoDateC.h"
#include "common/isolib/IsoErrors.h"
#include "common/isolib/IsoTimeC.h"
#include "common/isolib/JEXSYSTEMTIME.h"
#include "common/string/api/StringC.h"

// A value type; one thread at a time. Every change made through the class
// brings the week day, day of year and daylight-saving flags up to date.
// Unlike a 32-bit time_t, the 64-bit time_t of the platform holds every
// four-digit year, so dates are kept as they are, never clamped to
// 1970-2037.
class IsoDateTimeC {
  public:
    // 2000-01-01 00:00:00 local time, offset not given.
    IsoDateTimeC();
    IsoDateTimeC(int year, int month, int day, int hour, int minute, int second,
                 IsoTimeC::ZoneE zone, int timeOffset);
    // Copies every field of both, the daylight-saving flags included.
    IsoDateTimeC(const IsoDateC& date, const IsoTimeC& time);
    IsoDateTimeC(const IsoDateTimeC& other) = default;

    const IsoDateC& getDate() const { return d; }
    const IsoTimeC& getTime() const { return t; }
    IsoTimeC::ZoneE GetTimezone() const { return t.GetZone(); }

    // Date and time copied, the daylight-saving flags included.
    IsoDateTimeC& operator=(const IsoDateTimeC& other);
    // The time copied, daylight saving unknown until recomputed.
    void SetTime(const IsoTimeC& time);
    IsoDateTimeC& operator=(const IsoTimeC& time);
    // The date copied, daylight saving unknown until recomputed.
    void SetDate(const IsoDateC& date);
    IsoDateTimeC& operator=(const IsoDateC& date);
    // Date and time copied; zone and timeOffset are not used.
    void Set(const IsoDateC& date, const IsoTimeC& time, IsoTimeC::ZoneE zone, int timeOffset);

    // Null gives an invalid date-time.
    void Set(const tm* p_tm, IsoTimeC::ZoneE zone, int timeOffset);
    void Get(tm* p_tm) const;
    void Set(const JEXSYSTEMTIME* p_st, IsoTimeC::ZoneE zone, int timeOffset);
    void Get(JEXSYSTEMTIME* p_st) const;
    // The UTC date-time of the instant; true.
    BooleanT Set(time_t timeValue);
    // The instant (mktime for local time, timegm for UTC); true. Null is a
    // broken invariant.
    BooleanT Get(time_t* p_ptimet) const;
    time_t MinusInSeconds(const IsoDateTimeC& other) const;

    // The current time of day in whole seconds, in zone; timeOffset is not used.
    void SetCurrent(IsoTimeC::ZoneE zone, int timeOffset);
    // Converts to zone, moving the date by the day carry; timeOffset is not used.
    void SetTimezone(IsoTimeC::ZoneE zone, int timeOffset);
    // Does nothing.
    void ChangeTimeOffset(IsoTimeC::ZoneE zone);

    // The date's AddDays.
    BooleanT AddDays(int day);
    // Adds to the time of day and moves the date by the carry; false when the
    // date cannot be moved (the year would fall below 1).
    BooleanT AddTime(int hour, int min, int sec);

    // The left operand is taken in the right operand's zone.
    bool operator<(const IsoDateTimeC& other) const;
    bool operator>(const IsoDateTimeC& other) const;
    bool operator==(const IsoDateTimeC& other) const;
    bool operator<=(const IsoDateTimeC& other) const { return *this < other || *this == other; }
    bool operator>=(const IsoDateTimeC& other) const { return *this > other || *this == other; }
    bool operator!=(const IsoDateTimeC& other) const { return !(*this == other); }
    BooleanT valid() const { return d.valid() && t.valid(); }

    // strftime of the broken-down time; the empty text when nothing is
    // produced or the result does not fit in 4 KiB.
    StringC FormatTime(StringC p_Format) const;

    // The date text, "T" and the time text (with the offset when
    // p_showZone); the result is the date's, else the time's.
    JexResultT toString(StringC* p_datetime, BooleanT p_showZone) const;
    // A date and a time separated by "T" (p_allowExtended: or a blank).
    JexResultT fromString(StringC p_datetime, BooleanT p_allowExtended);
    // yyyymmddHHMMSS.ffffff and a signed count of minutes east of UTC; an
    // empty or unreadable text gives an invalid date-time.
    void SetFromCIMDateTime(StringC p_cim);
    // Zone ignored; fractions of a second dropped.
    JexResultT toDDTTimeT(U64BitT* p_datetime) const;
    JexResultT fromDDTTimeT(U64BitT datetime);
    // "y-m-d h:m:s" without zero padding; 0x80000006 for a null text.
    JexResultT toSQLTime(StringC* pString) const;
    // Always 0x80000008.
    JexResultT fromSQLTime(StringC* pString);

    IsoDateC d;
    IsoTimeC t;
    BooleanT m_set_invalid;  // not consulted

  private:
    // Week day, day of year and daylight saving after a change; with
    // adjust_time_for_dst a local wall-clock time is moved across a
    // daylight-saving change.
    void DateChanged(BooleanT adjust_time_for_dst);
};
