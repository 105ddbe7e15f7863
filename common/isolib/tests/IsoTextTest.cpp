// Reading and writing the ISO 8601 texts of dates, times and date-times,
// under each test zone.
#include <gtest/gtest.h>

#include <string>

#include "common/isolib/IsoDateC.h"
#include "common/isolib/IsoDateTimeC.h"
#include "common/isolib/IsoTimeC.h"
#include "common/isolib/Latin1C.h"
#include "common/isolib/tests/IsoTestUtil.h"

namespace {

using isotest::code;
using isotest::ErrorsSeenC;
using isotest::s;
using isotest::str;

class IsoTextTest : public isotest::ZonedTest {};
ISO_ZONED_SUITE(IsoTextTest);

constexpr int c_standard = 10000;  // expected offset: the local standard offset

struct DateTimeReadCaseT {
    const char* m_text;
    bool m_extended;
    uint32_t m_code;
    int m_fields[6];
    IsoTimeC::ZoneE m_zone;
    int m_offsetMinutes;  // or c_standard
};

TEST_P(IsoTextTest, ReadsDateTimes) {
    const DateTimeReadCaseT cases[] = {
        {"20240229T120000Z", false, 0, {2024, 2, 29, 12, 0, 0}, IsoTimeC::Gmt, c_standard},
        {"20240229T120000z", false, 0, {2024, 2, 29, 12, 0, 0}, IsoTimeC::Gmt, c_standard},
        {"20230229T120000Z", false, c_errIsoDateInvalid, {}, IsoTimeC::Gmt, 0},
        {"2024-02-29T12:00:00+01:00", true, 0, {2024, 2, 29, 12, 0, 0}, IsoTimeC::Local, 60},
        {"20240229T120000+0100", false, 0, {2024, 2, 29, 12, 0, 0}, IsoTimeC::Local, 60},
        {"20240229T120000-0530", false, 0, {2024, 2, 29, 12, 0, 0}, IsoTimeC::Local, -330},
        {"20240229T120000", false, 0, {2024, 2, 29, 12, 0, 0}, IsoTimeC::Local, c_standard},
        {"20240229 120000Z", false, c_errIsoNoTimeSeparator, {}, IsoTimeC::Gmt, 0},
        {"20240229 120000Z", true, 0, {2024, 2, 29, 12, 0, 0}, IsoTimeC::Gmt, c_standard},
        {"2024-02-29 12:30Z", true, 0, {2024, 2, 29, 12, 30, 0}, IsoTimeC::Gmt, c_standard},
        {"2024-02-29T08", true, 0, {2024, 2, 29, 8, 0, 0}, IsoTimeC::Local, c_standard},
        {"2024-02-29T12:00:00+01", true, 0, {2024, 2, 29, 12, 0, 0}, IsoTimeC::Local, 60},
        {"2024-02-29T12:00:00Z", false, c_errIsoDateLength, {}, IsoTimeC::Gmt, 0},
        {"20240229T12:00:00Z", false, c_errIsoTimeLength, {}, IsoTimeC::Gmt, 0},
        {"20240229", true, c_errIsoNoTimeSeparator, {}, IsoTimeC::Gmt, 0},
        {"20240229T250000Z", false, c_errIsoTimeInvalid, {}, IsoTimeC::Gmt, 0},
        // Dates outside 1970 to 2037 are kept as they are.
        {"19690601T100000Z", false, 0, {1969, 6, 1, 10, 0, 0}, IsoTimeC::Gmt, c_standard},
        {"20510101T000000", false, 0, {2051, 1, 1, 0, 0, 0}, IsoTimeC::Local, c_standard},
    };
    for (const DateTimeReadCaseT& c : cases) {
        SCOPED_TRACE(std::string(c.m_text) + (c.m_extended ? " extended" : " basic"));
        ErrorsSeenC errors;
        IsoDateTimeC dt;
        const JexResultT r = dt.fromString(s(c.m_text), c.m_extended);
        EXPECT_EQ(c.m_code, code(r));
        if (c.m_code != 0) {
            EXPECT_LT(r, 0) << "failures are negative";
            EXPECT_EQ(c.m_code, errors.last());
            continue;
        }
        EXPECT_EQ(0u, errors.count());
        EXPECT_TRUE(dt.valid());
        isotest::expectFields(dt, c.m_fields[0], c.m_fields[1], c.m_fields[2], c.m_fields[3],
                              c.m_fields[4], c.m_fields[5]);
        EXPECT_EQ(c.m_zone, dt.GetTimezone());
        const int offset = c.m_offsetMinutes == c_standard ? standardMinutes() : c.m_offsetMinutes;
        EXPECT_EQ(offset, dt.t.m_tzOffset);
    }
}

struct TimeReadCaseT {
    const char* m_text;
    bool m_extended;
    uint32_t m_code;
    const char* m_message;  // the last message, when not null
};

TEST_P(IsoTextTest, ReadsTimes) {
    const TimeReadCaseT cases[] = {
        {"120000", false, 0, nullptr},
        {"120000+2500", false, c_errIsoTimeInvalid, "Time '120000+2500' is not valid."},
        {"120000+0160", false, c_errIsoTimeInvalid, nullptr},
        {"120000+01", false, c_errIsoTimeLength,
         "Time '120000+01' is formatted incorrectly, 9 characters but must be 6, 7 or 11 "
         "characters"},
        {"120000+01", true, 0, nullptr},
        {"12000", false, c_errIsoTimeLength, nullptr},
        {"1200a0", false, c_errIsoTimeNotNumeric,
         "Time '1200a0' formatted incorrectly, not numeric at character 5"},
        {"120000+01a0", false, c_errIsoTimeNotNumeric,
         "Time '120000+01a0' formatted incorrectly, not numeric at character 10"},
        {"120000X", false, c_errIsoTimeZone,
         "Time '120000X' formatted incorrectly, timezone is invalid"},
        {"120000Z0000", false, c_errIsoTimeZone, nullptr},
        {"120000+", false, c_errIsoTimeZone, nullptr},
        {"126000", false, c_errIsoTimeInvalid, nullptr},
        {"240000Z", false, c_errIsoTimeInvalid, nullptr},
        {"12:00:00", false, c_errIsoTimeLength, nullptr},
        {"12:00:00", true, 0, nullptr},
        {"7", true, c_errIsoTimeLength, nullptr},  // one character is not extended
        {"", true, c_errIsoTimeLength, nullptr},
        {"12\xc3\xa9", true, c_errIsoTimeZone, nullptr},  // "é" padded to the zone's place
        {"12\xd9\xa3" "000", false, c_errIsoTimeNotNumeric,  // only ASCII digits count
         "Time '12\xd9\xa3" "000' formatted incorrectly, not numeric at character 3"},
    };
    for (const TimeReadCaseT& c : cases) {
        SCOPED_TRACE(std::string(c.m_text) + (c.m_extended ? " extended" : " basic"));
        ErrorsSeenC errors;
        IsoTimeC t(1, 2, 3, IsoTimeC::Local, c_isoNoOffset, nullptr);
        EXPECT_EQ(c.m_code, code(t.fromString(s(c.m_text), c.m_extended)));
        EXPECT_EQ(c.m_code == 0, t.valid() != 0);
        EXPECT_EQ(c.m_code, errors.last());
        if (c.m_message != nullptr) {
            EXPECT_EQ(c.m_message, errors.lastMessage());
        }
    }
}

struct ExtendedTimeCaseT {
    const char* m_text;
    int m_hour, m_minute, m_second;
    IsoTimeC::ZoneE m_zone;
    int m_offset;  // GetTimeOffset(), or c_standard
};

TEST_P(IsoTextTest, WidensExtendedTimes) {
    const ExtendedTimeCaseT cases[] = {
        {"12", 12, 0, 0, IsoTimeC::Local, c_standard},
        {"12:30Z", 12, 30, 0, IsoTimeC::Gmt, c_standard},
        {"1230", 12, 30, 0, IsoTimeC::Local, c_standard},
        {"12:30:45", 12, 30, 45, IsoTimeC::Local, c_standard},
        {"12:00:00+01:00", 12, 0, 0, IsoTimeC::Local, 100},
        {"120000-08", 12, 0, 0, IsoTimeC::Local, -800},
        {"23:59:59-05:30", 23, 59, 59, IsoTimeC::Local, -530},
    };
    for (const ExtendedTimeCaseT& c : cases) {
        SCOPED_TRACE(c.m_text);
        IsoTimeC t(0, 0, 0, IsoTimeC::Local, c_isoNoOffset, nullptr);
        ASSERT_EQ(0u, code(t.fromString(s(c.m_text), true)));
        EXPECT_EQ(c.m_hour, t.m_hour);
        EXPECT_EQ(c.m_minute, t.m_minute);
        EXPECT_EQ(c.m_second, t.m_second);
        EXPECT_EQ(c.m_zone, t.GetZone());
        if (c.m_offset != c_standard) {
            EXPECT_EQ(c.m_offset, t.GetTimeOffset());
            EXPECT_TRUE(t.m_dstKnown);
        } else {
            EXPECT_EQ(standardMinutes(), t.m_tzOffset);
        }
    }
}

struct DateReadCaseT {
    const char* m_text;
    bool m_extended;
    uint32_t m_code;
    const char* m_message;
};

TEST_P(IsoTextTest, ReadsDates) {
    const DateReadCaseT cases[] = {
        {"20240229", false, 0, nullptr},
        {"2024-02-29", true, 0, nullptr},
        {"2024-0229", true, 0, nullptr},
        {"2024-02-29", false, c_errIsoDateLength,
         "Date '2024-02-29' is formatted incorrectly, 10 characters but must be 8 characters"},
        {"2024022", false, c_errIsoDateLength, nullptr},
        {"2024a229", false, c_errIsoDateNotNumeric,
         "Date '2024a229' formatted incorrectly, not numeric at character 5"},
        {"20241301", false, c_errIsoDateInvalid, "Date '20241301' is not valid."},
        {"20230229", false, c_errIsoDateInvalid, nullptr},
        {"00000101", false, c_errIsoDateInvalid, nullptr},
        {"20240100", false, c_errIsoDateInvalid, nullptr},
    };
    for (const DateReadCaseT& c : cases) {
        SCOPED_TRACE(c.m_text);
        ErrorsSeenC errors;
        IsoDateC date(1999, 9, 9);
        EXPECT_EQ(c.m_code, code(date.fromString(s(c.m_text), c.m_extended)));
        EXPECT_EQ(c.m_code == 0, date.valid() != 0);
        EXPECT_EQ(c.m_code, errors.last());
        if (c.m_message != nullptr) {
            EXPECT_EQ(c.m_message, errors.lastMessage());
        }
        if (c.m_code == 0) {
            EXPECT_EQ(2024, date.m_year);
            EXPECT_EQ(2, date.m_month);
            EXPECT_EQ(29, date.m_day);
            EXPECT_EQ(-1, date.m_wday);
        }
    }
}

TEST_P(IsoTextTest, WritesDateTimes) {
    // Local times: the offset includes daylight saving where it is in effect.
    const std::string winter = eastern() ? "-0500" : india() ? "+0530" : "+0000";
    const std::string summer = eastern() ? "-0400" : india() ? "+0530" : "+0000";
    struct {
        IsoDateTimeC m_value;
        bool m_showZone;
        std::string m_text;
    } const cases[] = {
        {IsoDateTimeC(2024, 1, 5, 3, 4, 5, IsoTimeC::Gmt, 0), false, "20240105T030405Z"},
        {IsoDateTimeC(2024, 1, 5, 3, 4, 5, IsoTimeC::Gmt, 0), true, "20240105T030405Z"},
        {IsoDateTimeC(2024, 1, 5, 3, 4, 5, IsoTimeC::Local, c_isoNoOffset), false,
         "20240105T030405"},
        {IsoDateTimeC(2024, 1, 5, 3, 4, 5, IsoTimeC::Local, c_isoNoOffset), true,
         "20240105T030405" + winter},
        {IsoDateTimeC(2024, 7, 1, 12, 0, 0, IsoTimeC::Local, c_isoNoOffset), true,
         "20240701T120000" + summer},
        {IsoDateTimeC(2024, 1, 5, 3, 4, 5, IsoTimeC::Local, -530), true, "20240105T030405-0530"},
        {IsoDateTimeC(2024, 1, 5, 3, 4, 5, IsoTimeC::Local, 100), true, "20240105T030405+0100"},
        {IsoDateTimeC(999, 1, 5, 3, 4, 5, IsoTimeC::Gmt, 0), false, "09990105T030405Z"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_text);
        StringC out;
        EXPECT_EQ(0, c.m_value.toString(&out, c.m_showZone));
        EXPECT_EQ(c.m_text, str(out));
        // What is written reads back as the same value.
        IsoDateTimeC back;
        ASSERT_EQ(0, back.fromString(out, false));
        EXPECT_TRUE(back == c.m_value);
    }
}

TEST_P(IsoTextTest, RefusesToWriteInvalidValues) {
    ErrorsSeenC errors;
    StringC out = s("kept");
    EXPECT_EQ(c_errIsoDateToString, code(IsoDateC(2023, 2, 29).toString(&out)));
    EXPECT_EQ("kept", str(out));
    EXPECT_EQ("Cannot convert invalid date 2023/02/29 to string", errors.lastMessage());
    EXPECT_EQ(c_errIsoDateToString, code(IsoDateC(2024, 2, 29).toString(nullptr)));

    IsoTimeC late(25, 0, 0, IsoTimeC::Local, c_isoNoOffset, nullptr);
    int dayAdjust = 7;
    EXPECT_EQ(c_errIsoTimeToString, code(late.toString(&out, true, &dayAdjust)));
    EXPECT_EQ("Cannot convert invalid time 25:00: 0 to string", errors.lastMessage());
    IsoTimeC noon(12, 0, 0, IsoTimeC::Local, c_isoNoOffset, nullptr);
    EXPECT_EQ(0, noon.toString(&out, false, &dayAdjust));
    EXPECT_EQ(0, dayAdjust);

    // A date-time reports the date's failure first; the time is still written.
    IsoDateTimeC bad(2023, 2, 29, 12, 0, 0, IsoTimeC::Gmt, 0);
    EXPECT_EQ(c_errIsoDateToString, code(bad.toString(&out, true)));
    EXPECT_EQ("T120000Z", str(out));
    IsoDateTimeC badTime(2024, 2, 29, 12, 61, 0, IsoTimeC::Gmt, 0);
    EXPECT_EQ(c_errIsoTimeToString, code(badTime.toString(&out, true)));
}

TEST_P(IsoTextTest, WritesTheSqlForm) {
    IsoDateTimeC dt(2024, 1, 5, 3, 4, 5, IsoTimeC::Local, c_isoNoOffset);
    StringC out;
    EXPECT_EQ(0, dt.toSQLTime(&out));
    EXPECT_EQ("2024-1-5 3:4:5", str(out));
    EXPECT_EQ(c_errBadArgument, code(dt.toSQLTime(nullptr)));
    EXPECT_LT(dt.toSQLTime(nullptr), 0);
    EXPECT_EQ(c_errUnsupported, code(dt.fromSQLTime(&out)));
}

TEST_P(IsoTextTest, FormatsWithStrftime) {
    IsoDateTimeC dt(2024, 1, 5, 3, 4, 5, IsoTimeC::Gmt, 0);
    EXPECT_EQ("2024-01-05 03:04:05", str(dt.FormatTime(s("%Y-%m-%d %H:%M:%S"))));
    EXPECT_EQ("Friday", str(dt.FormatTime(s("%A"))));
    EXPECT_EQ("", str(dt.FormatTime(s(""))));
    // Longer than 80 bytes: the whole text, not a cut or undefined one.
    std::string longFormat;
    std::string expected;
    for (int i = 0; i < 50; ++i) {
        longFormat += "%Y.";
        expected += "2024.";
    }
    EXPECT_EQ(expected, str(dt.FormatTime(s(longFormat.c_str()))));
}

struct CimCaseT {
    const char* m_text;
    bool m_valid;
    int m_fields[6];
    int m_tzOffset;
};

TEST_P(IsoTextTest, ReadsCimDateTimes) {
    const CimCaseT cases[] = {
        {"20240105120000.000000+060", true, {2024, 1, 5, 12, 0, 0}, 60},
        {"20240105120000.123456-330", true, {2024, 1, 5, 12, 0, 0}, -330},
        {"20240105235959.000000+000", true, {2024, 1, 5, 23, 59, 59}, 0},
        {"", false, {}, 0},
        {"20240105120000.000000", false, {}, 0},     // no offset
        {"2024xx05120000.000000+060", false, {}, 0},  // unreadable month
        {"20240105120000.000000+1500", false, {}, 0},  // beyond the zone rules
    };
    for (const CimCaseT& c : cases) {
        SCOPED_TRACE(c.m_text);
        IsoDateTimeC dt;
        dt.SetFromCIMDateTime(s(c.m_text));
        EXPECT_EQ(c.m_valid, dt.valid() != 0);
        if (!c.m_valid) continue;
        isotest::expectFields(dt, c.m_fields[0], c.m_fields[1], c.m_fields[2], c.m_fields[3],
                              c.m_fields[4], c.m_fields[5]);
        EXPECT_EQ(IsoTimeC::Local, dt.GetTimezone());
        EXPECT_EQ(c.m_tzOffset, dt.t.m_tzOffset);
    }
}

TEST(IsoLatin1Test, OneBytePerCharacter) {
    Latin1C chars(s("a\xc3\xa9\xe2\x82\xac" "b"));
    ASSERT_EQ(4u, chars.bytes());
    EXPECT_EQ('a', chars.value()[0]);
    EXPECT_EQ('\xe9', chars.value()[1]);
    EXPECT_EQ('~', chars.value()[2]);
    EXPECT_EQ('b', chars.value()[3]);
}

}  // namespace
