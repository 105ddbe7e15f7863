// A fixture whose parameter is the TZ value each test runs under; the
// previous TZ is put back afterwards.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

namespace testsupport {

class ZonedParamTest : public ::testing::TestWithParam<const char*> {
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
    std::string zone() const { return GetParam(); }

  private:
    bool m_hadTz = false;
    std::string m_oldTz;
};

}  // namespace testsupport
