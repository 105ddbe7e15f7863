// Shared helpers of the ISO date-time tests: a fixture that runs each test
// under several TZ values, and the shared text and error helpers.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "common/error/api/ResultCodes.h"
#include "common/isolib/IsoDateTimeC.h"
#include "common/testsupport/ErrorRecords.h"
#include "common/testsupport/StringText.h"
#include "common/testsupport/ZonedParamTest.h"

namespace isotest {

// The zones every test runs under: no offset, a zone with daylight saving
// (standard offset -300 minutes) and a half-hour zone without it.
constexpr const char* c_tzUtc = "UTC";
constexpr const char* c_tzEastern = "EST5EDT,M3.2.0,M11.1.0";
constexpr const char* c_tzIndia = "IST-5:30";

using testsupport::ErrorsSeenC;
using testsupport::s;
using testsupport::str;

// The low 32 bits of a result: the code.
inline uint32_t code(JexResultT r) { return static_cast<uint32_t>(r); }

class ZonedTest : public testsupport::ZonedParamTest {
  protected:
    bool eastern() const { return zone() == c_tzEastern; }
    bool india() const { return zone() == c_tzIndia; }
    // The zone's standard offset in minutes east of UTC.
    int standardMinutes() const { return eastern() ? -300 : india() ? 330 : 0; }
};

inline void expectFields(const IsoDateTimeC& dt, int y, int M, int d, int h, int m, int s) {
    EXPECT_EQ(y, dt.d.m_year);
    EXPECT_EQ(M, dt.d.m_month);
    EXPECT_EQ(d, dt.d.m_day);
    EXPECT_EQ(h, dt.t.m_hour);
    EXPECT_EQ(m, dt.t.m_minute);
    EXPECT_EQ(s, dt.t.m_second);
}

#define ISO_ZONED_SUITE(suite)                                                              \
    INSTANTIATE_TEST_SUITE_P(Zones, suite,                                                 \
                             ::testing::Values(isotest::c_tzUtc, isotest::c_tzEastern,     \
                                               isotest::c_tzIndia))

}  // namespace isotest
