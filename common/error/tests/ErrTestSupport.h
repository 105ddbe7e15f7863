// Helpers shared by the error library's tests.
#pragma once

#include <atomic>
#include <string>

#include <gtest/gtest.h>

#include "common/error/api/ErrBufI.h"
#include "common/string/api/StringC.h"

namespace errtest {

inline StringC s(const std::string& text) { return StringC(text.data(), text.size(), "utf8"); }

inline std::string str(const StringC& text) {
    const UTF8T* p = text.utf8();
    std::string out(reinterpret_cast<const char*>(p), text.utf8Bytes());
    text.utf8Release(p);
    return out;
}

// Starts each test with an empty buffer on the calling thread.
class ErrBufFixture : public ::testing::Test {
protected:
    void SetUp() override { getErrBuf(2)->reset(); }
    void TearDown() override { getErrBuf(2)->reset(); }
    ErrBufI* buf() { return getErrBuf(2); }
    const ErrEntryI* last() { return buf()->get(buf()->count() - 1); }
};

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
