#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "common/ddtlib/YMDTimeC.h"
#include "common/testsupport/ErrorRecords.h"
#include "common/testsupport/StringText.h"
#include "common/testsupport/ZonedParamTest.h"

namespace {

using testsupport::ErrorsSeenC;
using testsupport::str;

constexpr S64BitT c_tick = 1;
constexpr S64BitT c_second = 100000000;
constexpr S64BitT c_hour = 3600 * c_second;

void expectFields(const YMDTimeC& t, int y, int M, int d, int h, int m, int s) {
    EXPECT_EQ(y, t.Year());
    EXPECT_EQ(M, t.Month());
    EXPECT_EQ(d, t.Day());
    EXPECT_EQ(h, t.Hour());
    EXPECT_EQ(m, t.Minute());
    EXPECT_EQ(s, t.Second());
}

// Every test runs under each of three zones: nothing but asLocal and asUTC
// may depend on the zone.
class YMDTimeTest : public testsupport::ZonedParamTest {};

INSTANTIATE_TEST_SUITE_P(Zones, YMDTimeTest,
                         ::testing::Values("UTC", "America/New_York", "Asia/Kolkata"));

TEST_P(YMDTimeTest, LayoutAndNullTime) {
    static_assert(sizeof(YMDTimeC) == 24, "layout");
    YMDTimeC null;
    EXPECT_EQ(0, null.asInterval().get());
    EXPECT_FALSE(null.isLocal);
    EXPECT_EQ(0, null.wday);
}

TEST_P(YMDTimeTest, EpochIsAThursday) {
    YMDTimeC epoch = YMDTimeC::fromTime_t(0);
    EXPECT_EQ(TIME_T_OFFSET, epoch.asInterval().get());
    EXPECT_FALSE(epoch.isLocal);
    expectFields(epoch, 1970, 1, 1, 0, 0, 0);
    EXPECT_EQ(4, epoch.DayOfWeek());
    YMDTimeC first(IntervalC(c_ticksPerDay), false);
    expectFields(first, 1, 1, 1, 0, 0, 0);
    EXPECT_EQ(1, first.DayOfWeek());
}

TEST_P(YMDTimeTest, FromPartsRoundTrips) {
    ErrorsSeenC errors;
    YMDTimeC leap(2000, 2, 29, 0, 0, 0, false);
    expectFields(leap, 2000, 2, 29, 0, 0, 0);
    EXPECT_EQ(2, leap.DayOfWeek());
    YMDTimeC t(2024, 1, 31, 12, 30, 45, IntervalC(12560000), true);
    EXPECT_EQ(YMDTimeC::fromTime_t(1706704245).asInterval().get() + 12560000, t.asInterval().get());
    EXPECT_TRUE(t.isLocal);
    EXPECT_EQ(0u, errors.count());
}

struct CarryCaseT {
    int y, M, d, h, m, s;
    int ey, eM, ed, eh, em, es;
};

TEST_P(YMDTimeTest, ImpossiblePartsCarryOverAndAreRecorded) {
    const CarryCaseT cases[] = {
        {2001, 2, 29, 0, 0, 0, 2001, 3, 1, 0, 0, 0},
        {2024, 4, 31, 8, 0, 0, 2024, 5, 1, 8, 0, 0},
        {2024, 1, 31, 24, 0, 0, 2024, 2, 1, 0, 0, 0},
        {2024, 12, 31, 23, 59, 60, 2025, 1, 1, 0, 0, 0},
        {2024, 3, 1, 0, 61, 0, 2024, 3, 1, 1, 1, 0},
    };
    for (const CarryCaseT& c : cases) {
        ErrorsSeenC errors;
        YMDTimeC t(c.y, c.M, c.d, c.h, c.m, c.s, false);
        expectFields(t, c.ey, c.eM, c.ed, c.eh, c.em, c.es);
        ASSERT_EQ(1u, errors.count());
        EXPECT_EQ(static_cast<ErrorT>(c_errDateTimeParts), errors.last());
    }
    ErrorsSeenC errors;
    YMDTimeC t(2001, 2, 29, 7, 5, 3, false);
    EXPECT_EQ("Invalid date/time 2001/02/29 07:05:03", errors.lastMessage());
}

TEST_P(YMDTimeTest, ArithmeticMarksTheFieldsStale) {
    YMDTimeC t(2024, 2, 28, 23, 0, 0, false);
    YMDTimeC later = t + IntervalC(2 * c_hour);
    expectFields(later, 2024, 2, 29, 1, 0, 0);
    EXPECT_FALSE(later.isLocal);
    t += IntervalC(c_ticksPerDay * 2);
    expectFields(t, 2024, 3, 1, 23, 0, 0);
    t -= IntervalC(c_ticksPerDay);
    expectFields(t, 2024, 2, 29, 23, 0, 0);
    expectFields(t - IntervalC(c_ticksPerDay * 29), 2024, 1, 31, 23, 0, 0);
    EXPECT_EQ(c_ticksPerDay, (t - YMDTimeC(2024, 2, 28, 23, 0, 0, false)).get());
}

TEST_P(YMDTimeTest, ComparisonsIgnoreTheLocalLabel) {
    YMDTimeC utc(IntervalC(TIME_T_OFFSET), false);
    YMDTimeC local(IntervalC(TIME_T_OFFSET + c_tick), true);
    EXPECT_TRUE(local > utc);
    EXPECT_TRUE(utc < local);
    EXPECT_TRUE(utc != local);
    EXPECT_EQ(c_tick, (local - utc).get());
    EXPECT_TRUE(YMDTimeC(IntervalC(TIME_T_OFFSET), true) == utc);
}

struct TextCaseT {
    int flags;
    bool local;
    const char* expected;
};

TEST_P(YMDTimeTest, TextForms) {
    const S64BitT fraction = 12560000;  // .1256 s
    const TextCaseT cases[] = {
        {YMDTimeC::c_separators | 3, false, "2024-01-31T12:30:45126Z"},
        {4, false, "20240131T1230451256Z"},
        {0, true, "20240131T123045"},
        {0, false, "20240131T123045Z"},
        {YMDTimeC::c_dateOnly | YMDTimeC::c_separators, false, "2024-01-31"},
        {YMDTimeC::c_dateOnly | 5, true, "20240131"},
        {YMDTimeC::c_separators | YMDTimeC::c_spaceBeforeTime, false, "2024-01-31 12:30:45Z"},
        {1, false, "20240131T1230451Z"},
        {7, false, "20240131T1230451256000Z"},
    };
    for (const TextCaseT& c : cases) {
        YMDTimeC t(2024, 1, 31, 12, 30, 45, IntervalC(fraction), c.local);
        EXPECT_EQ(c.expected, str(t.toString(c.flags))) << "flags " << c.flags;
    }
}

struct RoundCaseT {
    S64BitT below;  // ticks below the second
    int flags;
    const char* expected;
};

TEST_P(YMDTimeTest, FractionsNeverOverflowTheirDigits) {
    const RoundCaseT cases[] = {
        {99949999, YMDTimeC::c_separators | 3, "2024-12-31T23:59:59999Z"},
        {99950000, YMDTimeC::c_separators | 3, "2025-01-01T00:00:00000Z"},
        {99995000, YMDTimeC::c_separators | 3, "2025-01-01T00:00:00000Z"},
        {99999999, YMDTimeC::c_separators | 7, "2025-01-01T00:00:000000000Z"},
        {99999994, 7, "20241231T2359599999999Z"},
        {95000000, 1, "20250101T0000000Z"},
        {99999999, 0, "20241231T235959Z"},
    };
    for (const RoundCaseT& c : cases) {
        YMDTimeC t(2024, 12, 31, 23, 59, 59, IntervalC(c.below), false);
        EXPECT_EQ(c.expected, str(t.toString(c.flags))) << c.below;
    }
}

TEST_P(YMDTimeTest, TimeOfDayText) {
    YMDTimeC t(IntervalC(12 * c_hour + 30 * 60 * c_second + 45 * c_second + 50000000), false);
    EXPECT_EQ(0, t.Year());
    EXPECT_EQ("12:30:45", str(t.toString(YMDTimeC::c_separators)));
    EXPECT_EQ("12304550", str(t.toString(2)));
}

struct ParseCaseT {
    const char* input;
    S64BitT interval;  // 0: the null time
    bool local;
};

TEST_P(YMDTimeTest, ReadingText) {
    const S64BitT utc = YMDTimeC(2024, 1, 31, 12, 30, 45, false).asInterval().get();
    const S64BitT midnight = YMDTimeC(2024, 1, 31, 0, 0, 0, true).asInterval().get();
    const S64BitT tod = (12 * 3600 + 30 * 60 + 45) * c_second;
    const ParseCaseT cases[] = {
        {"2024-01-31T12:30:45Z", utc, false},
        {"20240131T123045Z", utc, false},
        {"20240131123045Z", utc, false},
        {"2024-01-31 12:30:45Z", utc, false},
        {"20240131T123045", utc, true},
        {"2024-01-31T12:30:45+01:00", utc, true},
        {"2024-01-31T12:30:45-05:00", utc, true},
        {"2024-01-31T12:30:45.5", utc + 50000000, true},
        {"2024-01-31T12:30:45,25Z", utc + 25000000, false},
        {"2024-01-31T12:30:45.123456789Z", utc + 12345678, false},
        {"2024-01-31T12:30:45.Z", utc, false},
        {"20240131", midnight, true},
        {"2024-01-31", midnight, true},
        {"12:30:45", tod, false},
        {"T123045", tod, false},
        {"T12:30:45", tod, false},
        {"123045", tod, false},
        {"12:30:45.5", tod + 50000000, false},
    };
    for (const ParseCaseT& c : cases) {
        ErrorsSeenC errors;
        YMDTimeC t = YMDTimeC::fromString(StringC(c.input, "ascii"));
        EXPECT_EQ(c.interval, t.asInterval().get()) << c.input;
        EXPECT_EQ(c.local, t.isLocal != 0) << c.input;
        EXPECT_EQ(0u, errors.count()) << c.input;
    }
}

TEST_P(YMDTimeTest, UnreadableTextGivesTheNullTime) {
    const char* bad[] = {
        "12345",
        "",
        "2024-13-01",
        "2024-00-10",
        "2024-01-32",
        "2024-01-31T25:00:00Z",
        "2024-01-31T12:60:00Z",
        "2024-01-31T12:30:61Z",
        "2024-01-31T12:30",
        "20x40131",
        "24:00:00",
        "12:3a:45",
        "2024-01-31T12:30:4Z",
    };
    for (const char* input : bad) {
        ErrorsSeenC errors;
        YMDTimeC t = YMDTimeC::fromString(StringC(input, "ascii"));
        EXPECT_EQ(0, t.asInterval().get()) << input;
        EXPECT_FALSE(t.isLocal) << input;
        ASSERT_EQ(1u, errors.count()) << input;
        EXPECT_EQ(static_cast<ErrorT>(c_errDateTimeString), errors.last());
        EXPECT_EQ("Invalid date/time string: '" + std::string(input) + "'", errors.lastMessage());
    }
}

TEST_P(YMDTimeTest, ReadingALeapSecondCarriesAndIsRecorded) {
    ErrorsSeenC errors;
    YMDTimeC t = YMDTimeC::fromString(StringC("2016-12-31T23:59:60Z", "ascii"));
    expectFields(t, 2017, 1, 1, 0, 0, 0);
    EXPECT_EQ(static_cast<ErrorT>(c_errDateTimeParts), errors.last());
}

// The offset of the zone at the instant (seconds east), as the C library
// gives it for the test's zone.
long expectedOffset(const std::string& zone, bool summer) {
    if (zone == "America/New_York") {
        return summer ? -4 * 3600 : -5 * 3600;
    }
    if (zone == "Asia/Kolkata") {
        return 5 * 3600 + 1800;
    }
    return 0;
}

TEST_P(YMDTimeTest, LocalAndUtcUseTheOffsetOfTheInstant) {
    const bool seasons[] = {false, true};
    for (bool summer : seasons) {
        YMDTimeC utc(2024, summer ? 7 : 1, 15, 12, 0, 0, IntervalC(123), false);
        YMDTimeC local = utc.asLocal();
        EXPECT_TRUE(local.isLocal);
        long offset = expectedOffset(zone(), summer);
        EXPECT_EQ(utc.asInterval().get() + offset * c_second, local.asInterval().get());
        YMDTimeC back = local.asUTC();
        EXPECT_FALSE(back.isLocal);
        EXPECT_EQ(utc.asInterval().get(), back.asInterval().get());
        // Converting to what a time already is changes nothing.
        EXPECT_EQ(local.asInterval().get(), local.asLocal().asInterval().get());
        EXPECT_EQ(utc.asInterval().get(), utc.asUTC().asInterval().get());
    }
}

TEST_P(YMDTimeTest, LocalTimeMatchesTheCLibrary) {
    const time_t instants[] = {0, 1706704245, 1720000000, 1710054000, 1730620800};
    for (time_t t : instants) {
        struct tm parts;
        ASSERT_NE(nullptr, localtime_r(&t, &parts));
        YMDTimeC local = YMDTimeC::fromTime_t(t).asLocal();
        expectFields(local, parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour,
                     parts.tm_min, parts.tm_sec);
        EXPECT_EQ(parts.tm_wday, local.DayOfWeek());
        EXPECT_EQ(YMDTimeC::fromTime_t(t).asInterval().get(), local.asUTC().asInterval().get());
    }
}

TEST_P(YMDTimeTest, NowLiesBetweenTwoReadingsOfTheClock) {
    time_t before = time(nullptr);
    YMDTimeC now = YMDTimeC::now(false);
    time_t after = time(nullptr);
    EXPECT_FALSE(now.isLocal);
    EXPECT_GE(now.asInterval().get(), YMDTimeC::fromTime_t(before).asInterval().get());
    EXPECT_LE(now.asInterval().get(), YMDTimeC::fromTime_t(after).asInterval().get());
    EXPECT_TRUE(YMDTimeC::now(true).isLocal);
}

}  // namespace
