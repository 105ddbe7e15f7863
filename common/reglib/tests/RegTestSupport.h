// Helpers of the registry tests: the process's store with two fresh INI
// files attached at "Software\Corvane Corp" (machine and user hive), and a
// trace consumer recording the registry's trace lines.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/cmnlib/tests/ForkChild.h"
#include "common/confapi/api/ConfigurationI.h"
#include "common/reglib/RegKeyC.h"
#include "common/testsupport/StringText.h"
#include "common/tracing/api/TraceControllerI.h"
#include "common/tracing/tests/TraceTestSupport.h"

namespace regtest {

using testsupport::s;
using testsupport::str;

constexpr const char* c_attachKey = "Software\\Corvane Corp";

inline ConfRegistryI* store() { return getConfiguration(1)->registry(); }

class RegFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(getTraceController(2)->registerConsumer(&m_trace, 0, 9), 0);
        ASSERT_EQ(getTraceController(2)->enable(&m_trace, "Configuring/Registry"), 0);
        attach("", "");
    }
    void TearDown() override { (void)getTraceController(2)->unregisterConsumer(&m_trace); }

    // Fresh files for both hives holding the given INI text.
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
    std::string machineText() const { return cmntest::readFile(m_machine); }
    std::string userText() const { return cmntest::readFile(m_user); }

    // Trace lines holding text.
    std::vector<std::string> linesWith(const std::string& text) const {
        std::vector<std::string> out;
        for (const std::string& line : m_trace.m_lines) {
            if (line.find(text) != std::string::npos) out.push_back(line);
        }
        return out;
    }
    std::string allTrace() const {
        std::string out;
        for (const std::string& line : m_trace.m_lines) out += line + "\n";
        return out;
    }

    cmntest::TempDirT m_dir;
    std::string m_machine;
    std::string m_user;
    trctest::RecordingConsumerC m_trace;
};

// "Software\Corvane Corp\" + rest, the path of a key in the attached files.
inline std::string under(const std::string& rest) { return std::string(c_attachKey) + "\\" + rest; }

}  // namespace regtest
