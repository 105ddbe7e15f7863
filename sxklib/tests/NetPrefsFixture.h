// The fixture of the network preference tests: a task environment of its
// own, preferences written into it, no SXTIMEOUT of the process, texts that
// show null, and the slot order every preference class shares with NetIfC.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "common/testsupport/SlotTable.h"
#include "envlib/EnvPreferencesC.h"
#include "envlib/tests/EnvTestSupport.h"

namespace netprefstest {

inline std::string text(const char* p) { return p != nullptr ? p : "<null>"; }

class NetPrefsFixture : public ::testing::Test {
protected:
    void SetUp() override { unsetenv("SXTIMEOUT"); }
    void TearDown() override { unsetenv("SXTIMEOUT"); }
    void set(const char* p_Name, const char* p_Value) {
        EnvPreferencesC().AddValue(envtest::s(p_Name), envtest::s(p_Value), 1);
    }
    envtest::ContextChainT m_contexts{1};
};

// The five NetIfC slots after the destructor, and SetMaxRate not virtual.
template <class PrefsT>
void expectNetIfSlots() {
    const testsupport::SlotT slots[] = {
        SLOT(PrefsT, GetUserTrace), SLOT(PrefsT, VaOutput), SLOT(PrefsT, PrefStr),
        SLOT(PrefsT, Timeout), SLOT(PrefsT, MaxRate)};
    testsupport::expectSlots(slots, 5, 2);
    EXPECT_EQ(-1, testsupport::vtableSlot(&PrefsT::SetMaxRate));
}

}  // namespace netprefstest
