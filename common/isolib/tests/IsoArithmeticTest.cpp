// Calendar and clock arithmetic of the ISO classes, DDT time and the system
// records, under each test zone.
#include <gtest/gtest.h>

#include "common/isolib/IsoDateC.h"
#include "common/isolib/IsoDateTimeC.h"
#include "common/isolib/IsoTimeC.h"
#include "common/isolib/tests/IsoTestUtil.h"

namespace {

using isotest::code;
using isotest::ErrorsSeenC;

class IsoArithmeticTest : public isotest::ZonedTest {};
ISO_ZONED_SUITE(IsoArithmeticTest);

TEST(IsoCalendarTest, YearsAndMonths) {
    struct {
        int m_year;
        bool m_leap;
    } const years[] = {{1900, false}, {2000, true}, {2023, false}, {2024, true}, {2100, false},
                       {1600, true}};
    for (const auto& y : years) {
        EXPECT_EQ(y.m_leap, IsoDateC::IsLeapYear(y.m_year) != 0) << y.m_year;
        EXPECT_EQ(y.m_leap ? 366 : 365, IsoDateC::DaysInYear(y.m_year)) << y.m_year;
        EXPECT_EQ(y.m_leap ? 29 : 28, IsoDateC::DaysInMonth(2, y.m_year)) << y.m_year;
    }
    EXPECT_EQ(0, IsoDateC::DaysInMonth(0, 2024));
    EXPECT_EQ(0, IsoDateC::DaysInMonth(13, 2024));
    EXPECT_EQ(31, IsoDateC::DaysInMonth(12, 2024));
    EXPECT_EQ(30, IsoDateC::DaysInMonth(11, 2024));
}

TEST(IsoCalendarTest, ValidityAndDayOfYear) {
    EXPECT_TRUE(IsoDateC(2024, 2, 29).valid());
    EXPECT_FALSE(IsoDateC(2023, 2, 29).valid());
    EXPECT_FALSE(IsoDateC(0, 1, 1).valid());
    EXPECT_FALSE(IsoDateC(2024, 0, 1).valid());
    EXPECT_FALSE(IsoDateC(2024, 4, 31).valid());
    EXPECT_EQ(60, IsoDateC(2024, 2, 29).GetDayOfYear());
    EXPECT_EQ(365, IsoDateC(2023, 12, 31).GetDayOfYear());
    IsoDateC unset(2024, 1, 1);
    unset.Set(static_cast<const tm*>(nullptr));
    EXPECT_FALSE(unset.valid());
    EXPECT_FALSE(unset == IsoDateC(2024, 1, 1));
}

TEST(IsoCalendarTest, Comparisons) {
    EXPECT_TRUE(IsoDateC(2024, 1, 31) < IsoDateC(2024, 2, 1));
    EXPECT_TRUE(IsoDateC(2025, 1, 1) > IsoDateC(2024, 12, 31));
    EXPECT_FALSE(IsoDateC(2024, 1, 1) < IsoDateC(2024, 1, 1));
    EXPECT_EQ(1, IsoDateC(2024, 3, 1).MinusInDays(IsoDateC(2024, 2, 29)));
    EXPECT_EQ(-366, IsoDateC(2024, 1, 1).MinusInDays(IsoDateC(2025, 1, 1)));
    EXPECT_EQ(719162, IsoDateC(1970, 1, 1).MinusInDays(IsoDateC(1, 1, 1)));

    IsoTimeC a(12, 0, 0, IsoTimeC::Gmt, 0, nullptr);
    IsoTimeC b(11, 59, 59, IsoTimeC::Local, c_isoNoOffset, nullptr);
    EXPECT_TRUE(b < a);  // zones are ignored
    EXPECT_TRUE(a > b);
    EXPECT_FALSE(a == IsoTimeC(12, 0, 0, IsoTimeC::Local, c_isoNoOffset, nullptr));
    EXPECT_EQ(1, a - b);
    EXPECT_EQ(-3601, IsoTimeC(11, 0, 0, IsoTimeC::Local, 100, nullptr).MinusInSeconds(
                         IsoTimeC(12, 0, 1, IsoTimeC::Local, -100, nullptr)));
}

struct TimeAddCaseT {
    int m_start[3];
    int m_add[3];
    int m_end[3];
    int m_carry;
};

TEST(IsoClockTest, AddCarriesDays) {
    const TimeAddCaseT cases[] = {
        {{23, 0, 0}, {25, 0, 0}, {0, 0, 0}, 2},
        {{0, 0, 0}, {0, 0, -1}, {23, 59, 59}, -1},
        {{23, 59, 59}, {0, 0, 1}, {0, 0, 0}, 1},
        {{12, 30, 30}, {0, 90, 0}, {14, 0, 30}, 0},
        {{0, 0, 0}, {0, 0, -86401}, {23, 59, 59}, -2},
        {{10, 0, 0}, {-48, 0, 0}, {10, 0, 0}, -2},
        {{10, 0, 0}, {0, -1441, 0}, {9, 59, 0}, -1},
        {{1, 0, 0}, {0, 0, 3 * 86400 + 7200}, {3, 0, 0}, 3},
    };
    for (const TimeAddCaseT& c : cases) {
        IsoTimeC t(c.m_start[0], c.m_start[1], c.m_start[2], IsoTimeC::Local, c_isoNoOffset,
                   nullptr);
        EXPECT_EQ(c.m_carry, t.Add(c.m_add[0], c.m_add[1], c.m_add[2]));
        EXPECT_EQ(c.m_end[0], t.m_hour);
        EXPECT_EQ(c.m_end[1], t.m_minute);
        EXPECT_EQ(c.m_end[2], t.m_second);
    }
    IsoTimeC t(23, 59, 0, IsoTimeC::Local, c_isoNoOffset, nullptr);
    IsoTimeC later = t + 120;
    EXPECT_EQ(0, later.m_hour);
    EXPECT_EQ(1, later.m_minute);
    EXPECT_EQ(23, t.m_hour);
    t += 86400L * 10 + 60;
    EXPECT_EQ(0, t.m_hour);
    t -= 61;
    EXPECT_EQ(23, t.m_hour);
    EXPECT_EQ(58, t.m_minute);
    EXPECT_EQ(59, t.m_second);
}

TEST(IsoClockTest, Offsets) {
    struct {
        int m_minutes;
        bool m_dst;
        int m_hhmm;
    } const cases[] = {{-330, false, -530}, {330, false, 530}, {-300, true, -400},
                       {0, false, 0},       {60, false, 100},  {-480, false, -800}};
    for (const auto& c : cases) {
        IsoTimeC t(0, 0, 0, IsoTimeC::Local, c_isoNoOffset, nullptr);
        t.m_tzOffset = c.m_minutes;
        t.m_dstFlag = c.m_dst;
        EXPECT_EQ(c.m_hhmm, t.GetTimeOffset()) << c.m_minutes;
    }
    struct {
        int m_offset;
        bool m_ok;
    } const checks[] = {{c_isoNoOffset, true}, {0, true},     {2359, true}, {-2359, true},
                        {2400, false},         {160, false},  {-160, false}, {530, true},
                        {99999, false}};
    for (const auto& c : checks) {
        EXPECT_EQ(c.m_ok, IsoTimeC::CheckTimeOffset(c.m_offset) != 0) << c.m_offset;
    }
    IsoTimeC rejected(12, 0, 0, IsoTimeC::Local, 2500, nullptr);
    EXPECT_FALSE(rejected.valid());
    int dayOffset = 5;
    IsoTimeC accepted(12, 0, 0, IsoTimeC::Local, -800, &dayOffset);
    EXPECT_TRUE(accepted.valid());
    EXPECT_EQ(0, dayOffset);
    EXPECT_EQ(-480, accepted.m_tzOffset);
}

TEST(IsoClockTest, CopiesAndDaylightSavingFlags) {
    IsoTimeC t(12, 0, 0, IsoTimeC::Local, 100, nullptr);
    t.m_dstFlag = true;
    IsoTimeC copy(t);
    EXPECT_TRUE(copy.m_dstFlag);
    EXPECT_TRUE(copy.m_dstKnown);
    IsoTimeC assigned(0, 0, 0, IsoTimeC::Gmt, 0, nullptr);
    assigned = t;
    EXPECT_EQ(IsoTimeC::Local, assigned.GetZone());
    EXPECT_EQ(60, assigned.m_tzOffset);
    EXPECT_FALSE(assigned.m_dstFlag);
    EXPECT_FALSE(assigned.m_dstKnown);
    EXPECT_TRUE(assigned == t);
}

struct DateAddCaseT {
    int m_start[3];
    int m_years, m_months;
    bool m_ok;
    int m_end[3];
};

TEST_P(IsoArithmeticTest, AddsYearsAndMonths) {
    const DateAddCaseT cases[] = {
        {{2024, 1, 31}, 0, 1, true, {2024, 2, 29}},
        {{2023, 1, 31}, 0, 1, true, {2023, 2, 28}},
        {{2024, 1, 15}, 0, -1, true, {2023, 12, 15}},
        {{2024, 1, 15}, 0, 13, true, {2025, 2, 15}},
        {{2024, 1, 15}, 0, -25, true, {2021, 12, 15}},
        {{2024, 2, 29}, 1, 0, true, {2025, 2, 28}},
        {{2024, 5, 31}, -2024, 0, false, {2024, 5, 31}},
        {{1, 3, 1}, 0, -3, false, {1, 3, 1}},
    };
    for (const DateAddCaseT& c : cases) {
        IsoDateC date(c.m_start[0], c.m_start[1], c.m_start[2]);
        EXPECT_EQ(c.m_ok, date.Add(c.m_years, c.m_months) != 0);
        EXPECT_EQ(c.m_end[0], date.m_year);
        EXPECT_EQ(c.m_end[1], date.m_month);
        EXPECT_EQ(c.m_end[2], date.m_day);
    }
}

struct DaysCaseT {
    int m_start[3];
    int m_days;
    bool m_ok;
    int m_end[3];
};

TEST_P(IsoArithmeticTest, AddsDays) {
    const DaysCaseT cases[] = {
        {{2024, 2, 28}, 1, true, {2024, 2, 29}},
        {{2024, 1, 1}, -1, true, {2023, 12, 31}},
        {{2024, 1, 1}, 366, true, {2025, 1, 1}},
        {{2024, 3, 1}, 0, true, {2024, 3, 1}},
        // A 64-bit time_t needs no clamp to 1970-2037.
        {{2037, 12, 31}, 1, true, {2038, 1, 1}},
        {{1970, 1, 1}, -1, true, {1969, 12, 31}},
        {{2000, 1, 1}, 1000000, true, {4737, 11, 28}},
        {{4737, 11, 28}, -1000000, true, {2000, 1, 1}},
        {{1, 1, 1}, -1, false, {1, 1, 1}},
    };
    for (const DaysCaseT& c : cases) {
        IsoDateC date(c.m_start[0], c.m_start[1], c.m_start[2]);
        EXPECT_EQ(c.m_ok, date.AddDays(c.m_days) != 0) << c.m_days;
        EXPECT_EQ(c.m_end[0], date.m_year);
        EXPECT_EQ(c.m_end[1], date.m_month);
        EXPECT_EQ(c.m_end[2], date.m_day);
        if (c.m_ok) {
            EXPECT_EQ(c.m_days, date.MinusInDays(IsoDateC(c.m_start[0], c.m_start[1],
                                                           c.m_start[2])));
        }
    }
    IsoDateC date(2023, 6, 1);
    EXPECT_FALSE(date.SetDayOfYear(366));
    EXPECT_FALSE(date.SetDayOfYear(0));
    EXPECT_TRUE(date.SetDayOfYear(365));
    EXPECT_EQ(12, date.m_month);
    EXPECT_EQ(31, date.m_day);
    date.m_year = 2024;
    EXPECT_TRUE(date.SetDayOfYear(60));
    EXPECT_EQ(2, date.m_month);
    EXPECT_EQ(29, date.m_day);
}

TEST_P(IsoArithmeticTest, WeekDays) {
    struct {
        int m_date[3];
        int m_wday;
        int m_yday;
    } const cases[] = {{{2024, 2, 29}, 4, 59}, {{1970, 1, 1}, 4, 0},  {{1, 1, 1}, 1, 0},
                       {{1969, 12, 31}, 3, 364}, {{2100, 3, 1}, 1, 59}, {{2038, 1, 19}, 2, 18}};
    for (const auto& c : cases) {
        IsoDateC date(c.m_date[0], c.m_date[1], c.m_date[2]);
        date.UpdateWeekYearDays();
        EXPECT_EQ(c.m_wday, date.m_wday) << c.m_date[0];
        EXPECT_EQ(c.m_yday, date.m_yday) << c.m_date[0];
    }
}

TEST_P(IsoArithmeticTest, DateTimesKeepDatesOutsideTheTime32Range) {
    IsoDateTimeC early(1969, 6, 1, 10, 0, 0, IsoTimeC::Local, c_isoNoOffset);
    isotest::expectFields(early, 1969, 6, 1, 10, 0, 0);
    IsoDateTimeC late(2040, 6, 1, 10, 0, 0, IsoTimeC::Gmt, 0);
    isotest::expectFields(late, 2040, 6, 1, 10, 0, 0);
    time_t seconds = 0;
    EXPECT_TRUE(late.Get(&seconds));
    EXPECT_EQ(2222157600, seconds);
    IsoDateTimeC newYear(2037, 12, 31, 23, 0, 0, IsoTimeC::Gmt, 0);
    EXPECT_TRUE(newYear.AddDays(1));
    isotest::expectFields(newYear, 2038, 1, 1, 23, 0, 0);
    EXPECT_EQ(5, newYear.d.m_wday);
}

TEST_P(IsoArithmeticTest, AddTimeMovesTheDate) {
    IsoDateTimeC dt(2024, 12, 31, 23, 0, 0, IsoTimeC::Gmt, 0);
    EXPECT_TRUE(dt.AddTime(2, 0, 0));
    isotest::expectFields(dt, 2025, 1, 1, 1, 0, 0);
    EXPECT_EQ(3, dt.d.m_wday);
    EXPECT_TRUE(dt.AddTime(0, 0, -3601));
    isotest::expectFields(dt, 2024, 12, 31, 23, 59, 59);
    IsoDateTimeC first(1, 1, 1, 0, 30, 0, IsoTimeC::Gmt, 0);
    EXPECT_FALSE(first.AddTime(-1, 0, 0));
}

// Adding a day of hours across the spring change keeps the elapsed time: the
// wall clock moves on by one hour where the zone has daylight saving.
TEST_P(IsoArithmeticTest, AddTimeAcrossDaylightSaving) {
    IsoDateTimeC dt(2024, 3, 9, 12, 0, 0, IsoTimeC::Local, c_isoNoOffset);
    EXPECT_TRUE(dt.t.m_dstKnown);
    EXPECT_FALSE(dt.t.m_dstFlag);
    EXPECT_TRUE(dt.AddTime(24, 0, 0));
    isotest::expectFields(dt, 2024, 3, 10, eastern() ? 13 : 12, 0, 0);
    EXPECT_EQ(eastern(), dt.t.m_dstFlag != 0);
    // Adding days instead keeps the wall-clock time.
    IsoDateTimeC days(2024, 3, 9, 12, 0, 0, IsoTimeC::Local, c_isoNoOffset);
    EXPECT_TRUE(days.AddDays(1));
    isotest::expectFields(days, 2024, 3, 10, 12, 0, 0);
    EXPECT_EQ(eastern(), days.t.m_dstFlag != 0);
}

TEST_P(IsoArithmeticTest, DdtTime) {
    constexpr U64BitT c_second = 100000000;
    IsoDateTimeC epoch(1970, 1, 1, 0, 0, 0, IsoTimeC::Local, c_isoNoOffset);
    U64BitT ticks = 0;
    EXPECT_EQ(0, epoch.toDDTTimeT(&ticks));
    EXPECT_EQ(U64BitT{719163} * 86400 * c_second, ticks);
    EXPECT_EQ(c_errBadArgument, code(epoch.toDDTTimeT(nullptr)));

    IsoDateTimeC dt(2024, 2, 29, 13, 14, 15, IsoTimeC::Gmt, 0);
    ASSERT_EQ(0, dt.toDDTTimeT(&ticks));
    IsoDateTimeC back(2000, 1, 1, 0, 0, 0, IsoTimeC::Gmt, 0);
    EXPECT_EQ(0, back.fromDDTTimeT(ticks + c_second - 1));  // fractions are dropped
    isotest::expectFields(back, 2024, 2, 29, 13, 14, 15);
    EXPECT_EQ(IsoTimeC::Gmt, back.GetTimezone());
    EXPECT_EQ(4, back.d.m_wday);

    ErrorsSeenC errors;
    IsoDateTimeC zero;
    EXPECT_EQ(c_errIsoDateNumeric, code(zero.fromDDTTimeT(0)));
    EXPECT_EQ("Invalid date 0000/12/31 converted from numeric source", errors.lastMessage());
    isotest::expectFields(zero, 2000, 1, 1, 0, 0, 0);
}

TEST_P(IsoArithmeticTest, SystemTimeRecords) {
    const JEXSYSTEMTIME st = {2024, 2, 4, 29, 12, 34, 56, 789};
    IsoDateTimeC dt;
    dt.Set(&st, IsoTimeC::Gmt, 0);
    isotest::expectFields(dt, 2024, 2, 29, 12, 34, 56);
    JEXSYSTEMTIME out = {};
    dt.Get(&out);
    EXPECT_EQ(2024, out.wYear);
    EXPECT_EQ(2, out.wMonth);
    EXPECT_EQ(4, out.wDayOfWeek);
    EXPECT_EQ(29, out.wDay);
    EXPECT_EQ(12, out.wHour);
    EXPECT_EQ(34, out.wMinute);
    EXPECT_EQ(56, out.wSecond);
    EXPECT_EQ(0, out.wMilliseconds);

    IsoTimeC t(0, 0, 0, IsoTimeC::Gmt, 0, nullptr);
    t.Set(&st, IsoTimeC::Local);
    EXPECT_TRUE(t.valid());
    t.Get(&out);
    EXPECT_EQ(1900, out.wYear);
    EXPECT_EQ(1, out.wMonth);
    EXPECT_EQ(0, out.wDay);
    EXPECT_EQ(12, out.wHour);

    IsoDateC date(1, 1, 1);
    date.Set(&st, IsoTimeC::Local);
    date.Get(&out);
    EXPECT_EQ(2024, out.wYear);
    EXPECT_EQ(29, out.wDay);
    EXPECT_EQ(0, out.wHour);

    dt.Set(static_cast<const JEXSYSTEMTIME*>(nullptr), IsoTimeC::Gmt, 0);
    EXPECT_FALSE(dt.valid());
    t.Set(static_cast<const JEXSYSTEMTIME*>(nullptr), IsoTimeC::Gmt);
    EXPECT_FALSE(t.valid());
}

}  // namespace
