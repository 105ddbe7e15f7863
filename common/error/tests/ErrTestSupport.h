// Helpers shared by the error library's tests.
#pragma once

#include <atomic>
#include <string>

#include "common/error/api/ErrorTypes.h"
#include "common/testsupport/ErrBufFixture.h"
#include "common/testsupport/StringText.h"

namespace errtest {

using testsupport::ErrBufFixture;
using testsupport::s;
using testsupport::str;

// What the test binary's installation-path seam answers (see
// TestInstallPath.cpp).
struct InstallSeamT {
    std::string m_libDir;         // returned as it is; empty: none
    bool m_recordError = false;   // records an error first, as a failing store would
    std::atomic<int> m_calls{0};
};
InstallSeamT& installSeam();

constexpr ErrorT c_storeFailure = 0xE1370001;
constexpr ErrorT c_s107m860 = 0xE06B035C;
constexpr ErrorT c_s107m861 = 0xE06B035D;
constexpr ErrorT c_s107m862 = 0xE06B035E;

}  // namespace errtest
