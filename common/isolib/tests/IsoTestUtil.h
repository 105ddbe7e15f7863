// Shared helpers of the ISO date-time tests: a fixture that runs each test
// under several TZ values, and a view of the errors a test recorded.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "common/error/api/ErrBufI.h"
#include "common/error/api/ResultCodes.h"
#include "common/isolib/IsoDateTimeC.h"
#include "common/string/api/StringC.h"
#include "common/string/api/UTF8C.h"

namespace isotest {

// The zones every test runs under: no offset, a zone with daylight saving
// (standard offset -300 minutes) and a half-hour zone without it.
constexpr const char* c_tzUtc = "UTC";
constexpr const char* c_tzEastern = "EST5EDT,M3.2.0,M11.1.0";
constexpr const char* c_tzIndia = "IST-5:30";

inline std::string text(const StringC& s) {
    UTF8C bytes(s);
    return std::string(reinterpret_cast<const char*>(bytes.value()), bytes.bytes());
}

inline StringC str(const char* s) { return StringC(s, StringC::CC_UTF8); }

// The low 32 bits of a result: the code.
inline uint32_t code(JexResultT r) { return static_cast<uint32_t>(r); }

// The errors recorded by the calling thread since construction; rolled back
// at the end.
class ErrorsSeenC {
  public:
    ErrorsSeenC() : m_buf(getErrBuf(2)), m_start(m_buf->checkpoint()), m_count(m_buf->count()) {}
    ~ErrorsSeenC() { m_buf->rollback(m_start); }
    size_t count() const { return m_buf->count() - m_count; }
    uint32_t last() const {
        return count() == 0 ? 0u : static_cast<uint32_t>(m_buf->get(m_buf->count() - 1)->error());
    }
    std::string lastMessage() const {
        return count() == 0 ? std::string() : text(m_buf->get(m_buf->count() - 1)->message());
    }

  private:
    ErrBufI* m_buf;
    ErrSequenceT m_start;
    size_t m_count;
};

class ZonedTest : public ::testing::TestWithParam<const char*> {
  protected:
    void SetUp() override {
        const char* old = getenv("TZ");
        m_hadTz = old != nullptr;
        if (m_hadTz) m_oldTz = old;
        setenv("TZ", GetParam(), 1);
        tzset();
    }
    void TearDown() override {
        if (m_hadTz) {
            setenv("TZ", m_oldTz.c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }
    bool eastern() const { return std::string(GetParam()) == c_tzEastern; }
    bool india() const { return std::string(GetParam()) == c_tzIndia; }
    // The zone's standard offset in minutes east of UTC.
    int standardMinutes() const { return eastern() ? -300 : india() ? 330 : 0; }

  private:
    bool m_hadTz = false;
    std::string m_oldTz;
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
