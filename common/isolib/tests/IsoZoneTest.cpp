// Zones, daylight saving, instants and comparisons across zones, under each
// test zone.
#include <gtest/gtest.h>

#include "common/isolib/IsoDateTimeC.h"
#include "common/isolib/IsoTimeC.h"
#include "common/isolib/tests/IsoTestUtil.h"

namespace {

class IsoZoneTest : public isotest::ZonedTest {
  protected:
    // The local wall-clock time of an instant given in UTC on the same day:
    // the hour and minute in this test's zone.
    void localOf(int utcHour, bool summer, int& hour, int& minute) const {
        int offset = standardMinutes() + (eastern() && summer ? 60 : 0);
        int total = utcHour * 60 + offset;
        hour = total / 60;
        minute = total % 60;
    }
};
ISO_ZONED_SUITE(IsoZoneTest);

TEST_P(IsoZoneTest, ZoneRules) {
    IsoTimeC t(12, 0, 0, IsoTimeC::Local, c_isoNoOffset, nullptr);
    EXPECT_EQ(standardMinutes(), t.m_tzOffset);
    EXPECT_FALSE(t.m_dstKnown);
    EXPECT_TRUE(t.HandleZoneChecks(IsoTimeC::Gmt, 0));
    EXPECT_EQ(IsoTimeC::Gmt, t.GetZone());
    EXPECT_EQ(standardMinutes(), t.m_tzOffset);
    EXPECT_TRUE(t.m_dstKnown);
    EXPECT_TRUE(t.HandleZoneChecks(IsoTimeC::Local, -230));
    EXPECT_EQ(-150, t.m_tzOffset);
    EXPECT_FALSE(t.HandleZoneChecks(IsoTimeC::Gmt, 2400));
    EXPECT_EQ(IsoTimeC::Local, t.GetZone());
    EXPECT_EQ(-150, t.m_tzOffset);
}

TEST_P(IsoZoneTest, SetZoneConvertsTheClock) {
    IsoTimeC t(1, 0, 0, IsoTimeC::Local, 200, nullptr);
    EXPECT_EQ(0, t.SetZone(IsoTimeC::Local));
    EXPECT_EQ(-1, t.SetZone(IsoTimeC::Gmt));
    EXPECT_EQ(23, t.m_hour);
    EXPECT_EQ(1, t.SetZone(IsoTimeC::Local));
    EXPECT_EQ(1, t.m_hour);
    t.m_dstFlag = true;
    EXPECT_EQ(-1, t.SetZone(IsoTimeC::Gmt));
    EXPECT_EQ(22, t.m_hour);
}

// A UTC date-time knows whether the local zone keeps daylight saving at
// that instant; a local one knows it from the platform's conversion.
TEST_P(IsoZoneTest, DaylightSavingFlags) {
    IsoDateTimeC winterUtc(2024, 1, 15, 12, 0, 0, IsoTimeC::Gmt, 0);
    IsoDateTimeC summerUtc(2024, 7, 15, 12, 0, 0, IsoTimeC::Gmt, 0);
    IsoDateTimeC summerLocal(2024, 7, 15, 12, 0, 0, IsoTimeC::Local, c_isoNoOffset);
    EXPECT_FALSE(winterUtc.t.m_dstFlag);
    EXPECT_EQ(eastern(), summerUtc.t.m_dstFlag != 0);
    EXPECT_TRUE(summerLocal.t.m_dstKnown);
    EXPECT_EQ(eastern(), summerLocal.t.m_dstFlag != 0);
    EXPECT_EQ(eastern() ? -400 : india() ? 530 : 0, summerLocal.t.GetTimeOffset());
    tm broken;
    summerLocal.Get(&broken);
    EXPECT_EQ(eastern() ? 1 : 0, broken.tm_isdst);
    summerUtc.Get(&broken);
    EXPECT_EQ(0, broken.tm_isdst);
    EXPECT_EQ(1, broken.tm_wday);
    EXPECT_EQ(196, broken.tm_yday);
}

TEST_P(IsoZoneTest, SameInstantInTheOtherZoneIsEqual) {
    for (bool summer : {false, true}) {
        SCOPED_TRACE(summer ? "summer" : "winter");
        const int month = summer ? 7 : 1;
        int hour = 0;
        int minute = 0;
        localOf(12, summer, hour, minute);
        IsoDateTimeC utc(2024, month, 5, 12, 0, 0, IsoTimeC::Gmt, 0);
        IsoDateTimeC local(2024, month, 5, hour, minute, 0, IsoTimeC::Local, c_isoNoOffset);
        EXPECT_TRUE(utc == local);
        EXPECT_TRUE(local == utc);
        EXPECT_FALSE(utc != local);
        EXPECT_TRUE(utc <= local);
        EXPECT_TRUE(local >= utc);
        EXPECT_FALSE(utc < local);
        EXPECT_FALSE(local > utc);
        EXPECT_EQ(0, utc.MinusInSeconds(local));

        IsoDateTimeC later(local);
        later.AddTime(0, 0, 1);
        EXPECT_TRUE(utc < later);
        EXPECT_TRUE(later > utc);
        EXPECT_TRUE(utc != later);
        EXPECT_EQ(-1, utc.MinusInSeconds(later));
    }
    // Across midnight: the converted copy carries into the next day.
    IsoDateTimeC lateUtc(2024, 1, 5, 23, 30, 0, IsoTimeC::Gmt, 0);
    IsoDateTimeC nextMorning(2024, 1, 6, 0, 0, 0, IsoTimeC::Local, c_isoNoOffset);
    EXPECT_EQ(india(), lateUtc > nextMorning);
    EXPECT_EQ(!india(), lateUtc < nextMorning);
}

TEST_P(IsoZoneTest, SetTimezoneMovesTheDate) {
    IsoDateTimeC dt(2024, 1, 1, 3, 0, 0, IsoTimeC::Gmt, 0);
    dt.SetTimezone(IsoTimeC::Local, c_isoNoOffset);
    EXPECT_EQ(IsoTimeC::Local, dt.GetTimezone());
    const int expectedDay = eastern() ? 31 : 1;
    EXPECT_EQ(expectedDay, dt.d.m_day);
    EXPECT_EQ(eastern() ? 22 : india() ? 8 : 3, dt.t.m_hour);
    dt.SetTimezone(IsoTimeC::Gmt, c_isoNoOffset);
    isotest::expectFields(dt, 2024, 1, 1, 3, 0, 0);
    dt.ChangeTimeOffset(IsoTimeC::Local);
    EXPECT_EQ(IsoTimeC::Gmt, dt.GetTimezone());
}

TEST_P(IsoZoneTest, InstantsAsTimeT) {
    IsoDateTimeC dt;
    EXPECT_TRUE(dt.Set(static_cast<time_t>(0)));
    isotest::expectFields(dt, 1970, 1, 1, 0, 0, 0);
    EXPECT_EQ(IsoTimeC::Gmt, dt.GetTimezone());
    time_t back = -1;
    EXPECT_TRUE(dt.Get(&back));
    EXPECT_EQ(0, back);

    // 2024-07-01 12:00 local time.
    IsoDateTimeC local(2024, 7, 1, 12, 0, 0, IsoTimeC::Local, c_isoNoOffset);
    EXPECT_TRUE(local.Get(&back));
    const time_t noonUtc = 1719835200;
    EXPECT_EQ(noonUtc - (standardMinutes() + (eastern() ? 60 : 0)) * 60, back);

    IsoDateTimeC before1970(1969, 6, 1, 10, 0, 0, IsoTimeC::Gmt, 0);
    EXPECT_TRUE(before1970.Get(&back));
    EXPECT_EQ(-18453600, back);
    IsoDateTimeC again;
    again.Set(back);
    EXPECT_TRUE(again == before1970);
}

TEST_P(IsoZoneTest, CurrentTime) {
    const time_t before = time(nullptr);
    IsoDateTimeC local;
    local.SetCurrent(IsoTimeC::Local, c_isoNoOffset);
    IsoDateTimeC utc;
    utc.SetCurrent(IsoTimeC::Gmt, c_isoNoOffset);
    const time_t after = time(nullptr);
    EXPECT_EQ(IsoTimeC::Local, local.GetTimezone());
    EXPECT_EQ(IsoTimeC::Gmt, utc.GetTimezone());
    time_t seen = 0;
    for (const IsoDateTimeC* dt : {&local, &utc}) {
        EXPECT_TRUE(dt->valid());
        EXPECT_TRUE(dt->Get(&seen));
        EXPECT_LE(before, seen);
        EXPECT_GE(after, seen);
    }
    IsoTimeC t(0, 0, 0, IsoTimeC::Local, c_isoNoOffset, nullptr);
    t.SetCurrent(IsoTimeC::Gmt);
    EXPECT_EQ(IsoTimeC::Gmt, t.GetZone());
    EXPECT_FALSE(t.m_dstKnown);
    IsoDateC today(1, 1, 1);
    today.SetCurrent();
    EXPECT_TRUE(today.valid());
    EXPECT_EQ(local.d.m_year, today.m_year);
}

TEST_P(IsoZoneTest, AssignmentsKeepOrDropFlags) {
    IsoDateTimeC summer(2024, 7, 1, 12, 0, 0, IsoTimeC::Local, c_isoNoOffset);
    IsoDateTimeC copy;
    copy = summer;
    EXPECT_EQ(summer.t.m_dstFlag, copy.t.m_dstFlag);
    EXPECT_TRUE(copy.t.m_dstKnown);
    IsoDateTimeC fromParts(summer.d, summer.t);
    EXPECT_TRUE(fromParts == summer);

    IsoDateTimeC dt(2024, 1, 1, 0, 0, 0, IsoTimeC::Local, c_isoNoOffset);
    dt.SetDate(IsoDateC(2024, 7, 1));
    EXPECT_EQ(eastern(), dt.t.m_dstFlag != 0);
    dt = IsoTimeC(8, 30, 0, IsoTimeC::Local, c_isoNoOffset, nullptr);
    isotest::expectFields(dt, 2024, 7, 1, 8, 30, 0);
    EXPECT_EQ(eastern(), dt.t.m_dstFlag != 0);
    dt = IsoDateC(2024, 2, 1);
    EXPECT_FALSE(dt.t.m_dstFlag);
    dt.Set(IsoDateC(2024, 3, 1), IsoTimeC(9, 0, 0, IsoTimeC::Gmt, 0, nullptr), IsoTimeC::Local,
           100);
    isotest::expectFields(dt, 2024, 3, 1, 9, 0, 0);
    EXPECT_EQ(IsoTimeC::Gmt, dt.GetTimezone());

    tm broken;
    dt.Get(&broken);
    IsoDateTimeC fromTm;
    fromTm.Set(&broken, IsoTimeC::Gmt, 0);
    EXPECT_TRUE(fromTm == dt);
    fromTm.Set(static_cast<const tm*>(nullptr), IsoTimeC::Local, c_isoNoOffset);
    EXPECT_FALSE(fromTm.valid());
}

}  // namespace
