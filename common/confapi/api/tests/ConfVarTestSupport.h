// Helpers of the configuration-variable tests: the process's store over two
// INI files in a temporary directory (the machine hive and the user hive,
// both attached at "Software\Corvane Corp"), a clock the tests move, and a
// trace consumer that records the variables' trace lines.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "common/cmnlib/tests/ForkChild.h"
#include "common/confapi/api/ConfVarC.h"
#include "common/confapi/api/ConfigurationI.h"
#include "common/testsupport/StringText.h"
#include "common/tracing/api/TraceControllerI.h"
#include "common/tracing/tests/TraceTestSupport.h"

namespace confvartest {

using testsupport::s;
using testsupport::str;

constexpr const char* c_attachKey = "Software\\Corvane Corp";
constexpr const char* c_commonKey = "SOFTWARE\\Corvane Corp\\Corvane\\Common";

inline ConfRegistryI* store() { return getConfiguration(1)->registry(); }

// The test clock.
inline YMDTimeC& testTime() {
    static YMDTimeC s_time;
    return s_time;
}
inline YMDTimeC testNow() { return testTime(); }

class ConfVarFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // Each test starts far beyond the last one, so that every cache
        // filled earlier in this process is stale.
        static int s_epoch = 0;
        testTime() = YMDTimeC(2030, 1, 1, 0, 0, 0, false) +
                     IntervalC(static_cast<S64BitT>(++s_epoch) * 100000 * c_ticksPerSecond);
        ConfVarSetClock(&testNow);
        ASSERT_EQ(getTraceController(2)->registerConsumer(&m_trace, 0, 9), 0);
        ASSERT_EQ(getTraceController(2)->enable(&m_trace, "Configuring/Registry"), 0);
        attach("", "");
    }
    void TearDown() override {
        (void)getTraceController(2)->unregisterConsumer(&m_trace);
        ConfVarSetClock(nullptr);
    }

    // Fresh files for both hives, holding the given INI text.
    void attach(const std::string& machine, const std::string& user) {
        static int s_files = 0;
        const std::string n = std::to_string(++s_files);
        m_machine = m_dir.file("machine" + n + ".ini");
        m_user = m_dir.file("user" + n + ".ini");
        ASSERT_TRUE(cmntest::writeFile(m_machine, machine));
        ASSERT_TRUE(cmntest::writeFile(m_user, user));
        ASSERT_EQ(store()->AddIniFile(s(m_machine), s("HKEY_LOCAL_MACHINE"), s(c_attachKey)), 0);
        ASSERT_EQ(store()->AddIniFile(s(m_user), s("HKEY_CURRENT_USER"), s(c_attachKey)), 0);
    }
    // Puts a directory where the hive's file was: loaded values stay, but
    // nothing can be saved there any more.
    static void breakFile(const std::string& path) {
        ASSERT_EQ(unlink(path.c_str()), 0);
        ASSERT_EQ(mkdir(path.c_str(), 0700), 0);
    }

    void advance(S64BitT ticks) { testTime() += IntervalC(ticks); }
    void advanceSeconds(int seconds) { advance(seconds * c_ticksPerSecond); }

    // Writes a value under Common straight to the store.
    static void put(ConfRegKeyT hive, const std::string& name, const std::string& value) {
        ASSERT_EQ(store()->CreateString(hive, s(c_commonKey), s(name), s(value)), 0);
    }

    // How many refreshes the trace saw (the "Getting ... ConfVar value" lines).
    int refreshes() const {
        int n = 0;
        for (const std::string& line : m_trace.m_lines) {
            if (line.find("|Getting ") != std::string::npos) ++n;
        }
        return n;
    }
    // The trace lines holding text.
    std::vector<std::string> linesWith(const std::string& text) const {
        std::vector<std::string> out;
        for (const std::string& line : m_trace.m_lines) {
            if (line.find(text) != std::string::npos) out.push_back(line);
        }
        return out;
    }
    std::string machineText() const { return cmntest::readFile(m_machine); }
    std::string userText() const { return cmntest::readFile(m_user); }

    cmntest::TempDirT m_dir;
    std::string m_machine;
    std::string m_user;
    trctest::RecordingConsumerC m_trace;
};

// The key nodes the tests hang their values on, as the schema declares them.
struct TreeT {
    ConfVarC company{nullptr, "SOFTWARE\\Corvane Corp", "SOFTWARE\\Jexwell", nullptr, 0xD8, true};
    ConfVarC product{&company, "Corvane", "Sarnix", nullptr, 0xD8, true};
    ConfVarC common{&product, "Common", nullptr, nullptr, 0xD8, false};
};

inline TreeT& tree() {
    static TreeT* const s_tree = new TreeT;
    return *s_tree;
}

}  // namespace confvartest
