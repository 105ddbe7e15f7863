// The calendar facet of a locale.
#pragma once

#include "common/string/api/StringC.h"

enum LocaleCalendarTypeE : int {
    LocaleCalendarGregorian = 1,
    LocaleCalendarGregorianEnglish = 2,
    LocaleCalendarYearOfTheEmperor = 3,
    LocaleCalendarTaiwan = 4,
    LocaleCalendarTangunEra = 5,
    LocaleCalendarHijri = 6,
    LocaleCalendarThai = 7,
    LocaleCalendarHebrew = 8
};

// Order of day, month and year in a date.
enum LocaleCalendarDateSeqE : int {
    LocaleCalendarMDY = 0,
    LocaleCalendarDMY = 1,
    LocaleCalendarYMD = 2
};

// Which week is the first of a year.
enum LocaleCalendarFWOYE : int {
    LocaleCalendarFWOYHas11 = 0,
    LocaleCalendarFWOYAfter11 = 1,
    LocaleCalendarFWOY4days = 2
};

// The slot order is a binary interface between the deliverables. Day
// indexes run from 1 to 7, month indexes from 1 to 13.
class LocaleCalendarI {
public:
    virtual LocaleCalendarTypeE type() = 0;
    virtual LocaleCalendarDateSeqE shortDateSeq() = 0;
    virtual LocaleCalendarDateSeqE longDateSeq() = 0;
    virtual bool fourDigitCentury() = 0;
    virtual bool hourZeroPad() = 0;
    virtual bool dayZeroPad() = 0;
    virtual bool monthZeroPad() = 0;
    virtual int firstDayOfWeek() = 0;
    virtual LocaleCalendarFWOYE firstWeekOfYear() = 0;
    virtual StringC am() = 0;
    virtual StringC pm() = 0;
    virtual StringC dayName(int i) = 0;
    virtual StringC dayAbbrev(int i) = 0;
    virtual StringC monthAbbrev(int i) = 0;
    virtual StringC monthName(int i) = 0;
    virtual StringC monthNameGen(int i) = 0;
    virtual StringC dateSep() = 0;
    virtual StringC timeSep() = 0;
    virtual ~LocaleCalendarI() {}
};
