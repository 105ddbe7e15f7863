// The calendar facet. Nothing fills it: texts empty, values 0 or false.
#pragma once

#include "common/error/api/LocaleCalendarI.h"
#include "common/error/api/LocaleRegionI.h"

class LocaleCalendarC : public LocaleCalendarI {
public:
    explicit LocaleCalendarC(const LocaleIdT& id) : lcid(id) {}

    LocaleCalendarTypeE type() override { return m_type; }
    LocaleCalendarDateSeqE shortDateSeq() override { return m_shortDateSeq; }
    LocaleCalendarDateSeqE longDateSeq() override { return m_longDateSeq; }
    bool fourDigitCentury() override { return m_fourDigitCentury; }
    bool hourZeroPad() override { return m_hourZeroPad; }
    bool dayZeroPad() override { return m_dayZeroPad; }
    bool monthZeroPad() override { return m_monthZeroPad; }
    int firstDayOfWeek() override { return m_firstDayOfWeek; }
    LocaleCalendarFWOYE firstWeekOfYear() override { return m_firstWeekOfYear; }
    StringC am() override { return m_am; }
    StringC pm() override { return m_pm; }
    // i counts from 1: 1 to 7 for days, 1 to 13 for months; any other
    // index is a broken invariant and gives the empty text.
    StringC dayName(int i) override { return day(m_dayName, i); }
    StringC dayAbbrev(int i) override { return day(m_dayAbbrev, i); }
    StringC monthAbbrev(int i) override { return month(m_monthAbbrev, i); }
    StringC monthName(int i) override { return month(m_monthName, i); }
    StringC monthNameGen(int i) override { return month(m_monthNameGen, i); }
    StringC dateSep() override { return m_dateSep; }
    StringC timeSep() override { return m_timeSep; }

    static constexpr int c_days = 7;
    static constexpr int c_months = 13;

    LocaleCalendarTypeE m_type = static_cast<LocaleCalendarTypeE>(0);
    LocaleCalendarDateSeqE m_shortDateSeq = LocaleCalendarMDY;
    LocaleCalendarDateSeqE m_longDateSeq = LocaleCalendarMDY;
    bool m_fourDigitCentury = false;
    bool m_hourZeroPad = false;
    bool m_dayZeroPad = false;
    bool m_monthZeroPad = false;
    int m_firstDayOfWeek = 0;
    LocaleCalendarFWOYE m_firstWeekOfYear = LocaleCalendarFWOYHas11;
    StringC m_am;
    StringC m_pm;
    StringC m_dayName[c_days];
    StringC m_dayAbbrev[c_days];
    StringC m_monthAbbrev[c_months];
    StringC m_monthName[c_months];
    StringC m_monthNameGen[c_months];
    StringC m_dateSep;
    StringC m_timeSep;
    LocaleIdT lcid;

private:
    static StringC day(const StringC (&names)[c_days], int i);
    static StringC month(const StringC (&names)[c_months], int i);
};
