// The tracker's trace flags from SXTRKTRACE and the dump of every preference
// on "Tracker/Preferences", each in a child process of its own (the flags and
// the tracer's profile are process-wide).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "common/tracing/api/TracerI.h"
#include "common/trclib/TraceC.h"
#include "envlib/env_EnvironmentI.h"
#include "tracker/trklib/TrkTrace.h"
#include "tracker/trklib/tests/TrkPrefTestSupport.h"

using trktest::u8;

namespace {

TEST(TrkTrace, FlagsFromTheEnvironment) {
    cmntest::TempDirT dir;
    const struct {
        const char* m_value;  // null: unset
        int m_expected;       // 0 no flags, 1 P set, 2 P not set, 3 malformed
    } rows[] = {{nullptr, 0}, {"P", 1}, {"A-Z", 1}, {"G", 2}, {"G3-#", 3}};
    for (const auto& row : rows) {
        const cmntest::ChildResultT child = cmntest::runChild(dir.path(), "", [&] {
            if (row.m_value == nullptr) {
                unsetenv("SXTRKTRACE");
            } else {
                setenv("SXTRKTRACE", row.m_value, 1);
            }
            trktest::ErrorBufferT errors;
            TrkDbgInitialise();
            if (TrkTrcFlgs == nullptr) return 0;
            if (!errors.codes().empty()) {
                return errors.text() == std::string("Cannot parse trace flags: \"") + row.m_value + "\"" ? 3 : 9;
            }
            return TrkTrcTest('P', 0) ? 1 : 2;
        });
        EXPECT_TRUE(child.m_exited);
        EXPECT_EQ(row.m_expected, child.m_code) << (row.m_value != nullptr ? row.m_value : "unset");
    }
}

TEST(TrkTrace, EveryPreferenceIsDumped) {
    cmntest::TempDirT dir;
    const std::string profile = dir.file("prefs.trace");
    const std::string out = dir.file("prefs.trc");
    ASSERT_TRUE(cmntest::writeFile(profile, "+Tracker/Preferences\nfilename=" + out + "\n"));
    const cmntest::ChildResultT child = cmntest::runChild(dir.path(), "", [&] {
        getTracer(2)->registerTask("trktest", profile.c_str(), "trktest");
        trktest::PrefEnvT env;
        TrkPreferencesC prefs;
        const std::pair<const char*, const char*> values[] = {
            {"MachineName", "host1"},       {"MachineId", "$(MachineName)"},
            {"Open", "$(MachineName"},      {"Undefined", "$(NoSuchName)/x"},
            {"UploadPassword", "pw$(MachineName)"}, {"SomeKey", "k"}};
        for (const auto& kv : values) prefs.AddValue(u8(kv.first), u8(kv.second), 1);
        trktest::setText(prefs, "IncludeDirectory", "/a;/$(MachineName)");
        TrkTraceEnvironmentC dump;
        env.m_env.Apply(dump);
        SXContextC::Current().GetEnv().Apply(dump);
        return 0;
    });
    ASSERT_TRUE(child.m_exited);
    const std::string trace = cmntest::readFile(out);
    for (const char* line : {"Environment: MachineId=$(MachineName)=host1\n", "Environment: MachineName=host1\n",
                             "Environment: Open=$(MachineName\n",
                             "Environment: Undefined=$(NoSuchName)/x=$(NoSuchName)/x\n",
                             "Environment: UploadPassword=********=********\n", "Environment: SomeKey=********\n",
                             "Environment: IncludeDirectory=/a\n"}) {
        EXPECT_NE(std::string::npos, trace.find(line)) << line << "\n" << trace;
    }
    EXPECT_EQ(std::string::npos, trace.find("pw")) << trace;
}

}  // namespace
