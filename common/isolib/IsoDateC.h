// IsoDateC: a calendar date of the proleptic Gregorian calendar, converted to
// and from the ISO 8601 basic form yyyymmdd.
#pragma once

#include <ctime>

#include "common/isolib/IsoErrors.h"
#include "common/isolib/IsoTimeC.h"
#include "common/isolib/JEXSYSTEMTIME.h"
#include "common/string/api/StringC.h"

// A value type; one thread at a time. The constructor checks nothing;
// valid() tells whether the fields form a date.
class IsoDateC {
  public:
    // Week day and day of year unknown.
    IsoDateC(int year, int month, int day);

    static BooleanT IsLeapYear(int year);
    static int DaysInYear(int year);
    // 0 for a month outside 1 to 12.
    static int DaysInMonth(int month, int year);

    BooleanT valid() const;
    int GetYear() const { return m_year; }
    // 1-based.
    int GetDayOfYear() const;

    bool operator==(const IsoDateC& other) const;
    bool operator<(const IsoDateC& other) const;
    bool operator>(const IsoDateC& other) const;
    // Days from other to this date (negative when this one is earlier).
    long MinusInDays(const IsoDateC& other) const;

    // Null marks the date invalid.
    void Set(const tm* p_tm);
    void Get(tm* p_tm) const;
    void Set(const JEXSYSTEMTIME* p_st, IsoTimeC::ZoneE zone);
    void Get(JEXSYSTEMTIME* p_st) const;

    // Moves by whole years and months, the day cut to the month's length;
    // false (year and month unchanged) when the year would fall below 1.
    BooleanT Add(int year, int month);
    // Moves by days; false (nothing changed) when the year would fall below 1.
    BooleanT AddDays(int day);
    // Sets month and day from a 1-based day of the year; false outside the year.
    BooleanT SetDayOfYear(int nday);
    // Today's local date.
    void SetCurrent();
    // Week day and day of year as the platform computes them for the date.
    void UpdateWeekYearDays();

    // yyyymmdd; 0xE0D700C8 for an invalid date or a null text (left alone).
    JexResultT toString(StringC* p_date) const;
    // Reads yyyymmdd; p_allowExtended also takes yyyy-mm-dd.
    JexResultT fromString(StringC p_date, BooleanT p_allowExtended);

    int m_year;
    int m_month;  // 1 to 12
    int m_day;    // 1 to 31
    int m_wday;   // 0 Sunday to 6 Saturday; -1 unknown
    int m_yday;   // 0-based day of year; -1 unknown
    BooleanT m_set_invalid;
};
