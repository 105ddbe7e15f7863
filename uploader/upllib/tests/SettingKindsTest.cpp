// The upload's boolean and number settings whose value is not of their
// kind: one WARNING each with the value taken, which the upload's readers
// then see; values of their kind and empty ones say nothing; everything is
// as written again after the upload.
#include <gtest/gtest.h>

#include <string>

#include "common/cmnlib/tests/ForkChild.h"
#include "common/testsupport/StringText.h"
#include "envlib/EnvPreferencesC.h"
#include "envlib/env_EnvironmentC.h"
#include "loglib/log_LogManagerC.h"
#include "sxklib/SXContextC.h"
#include "uploader/upllib/UplSettingKindsC.h"

namespace {

using testsupport::s;
using testsupport::str;

// Moves on by one character after a match, so overlapping matches count too: "aa" is found twice
// in "aaa".
size_t count(const std::string& p_Text, const std::string& p_Part) {
    size_t n = 0;
    for (size_t at = p_Text.find(p_Part); at != std::string::npos; at = p_Text.find(p_Part, at + 1)) ++n;
    return n;
}

// Preferences go to the test's own environment and the log to a file in its own folder, so
// warnings can be counted from that file.
class SettingKindsTest : public ::testing::Test {
protected:
    void SetUp() override {
        SXContextC::Current().SetEnv(m_env);
        log_LogManagerC::ReleaseInstance(1);
        // The empty LogFile is a placeholder: the loop below puts the path in the temporary folder
        // there, which is known only at run time.
        const char* const settings[][2] = {
            {"LogFile", ""}, {"LogModules", "default"}, {"LogLevel", "A-z"}, {"LogFlags", "0"}};
        for (const auto& kv : settings) {
            set(kv[0], kv[1][0] != '\0' ? kv[1] : m_dir.file("upload.log"));
        }
    }
    void TearDown() override { log_LogManagerC::ReleaseInstance(1); }
    void set(const std::string& p_Name, const std::string& p_Value) {
        EnvPreferencesC().AddValue(s(p_Name), s(p_Value), 1);
    }
    // Reads through an object of its own, so it sees what any other reader of the current
    // environment would see at that moment.
    std::string get(const std::string& p_Name) { return str(EnvPreferencesC().GetValue(s(p_Name), 0)); }
    std::string log() const { return cmntest::readFile(m_dir.file("upload.log")); }

    cmntest::TempDirT m_dir;
    env_EnvironmentC m_env;
};

TEST_F(SettingKindsTest, Table) {
    // Both texts begin with the quote that closes the value, so a row's line is the name and
    // value, one of these, and then the value taken.
    const std::string boolean = "', which is not a boolean value (True, False, Yes or No): ";
    const std::string number = "', which is not a number: ";
    const struct {
        const char* m_name;
        const char* m_value;
        // A number that starts the text is kept, so "30s" gives 30 and "2 min" gives 2; without
        // one the setting's default is taken, as 600 for "ten". An unreadable boolean also falls
        // back by setting: True for CheckCertificateRevocation, False for Remote.
        const char* m_taken;  // what the upload reads
        std::string m_line;   // empty: no warning
    } rows[] = {
        {"TimeoutWait", "ten", "600", "WARNING: Preference 'TimeoutWait' is 'ten" + number + "600 is taken"},
        {"TimeoutWait", "30s", "30", "WARNING: Preference 'TimeoutWait' is '30s" + number + "30 is taken"},
        {"TimeoutWait", "30", "30", ""},
        {"TimeoutWait", "", "", ""},
        {"UploadRetries", "many", "0", "WARNING: Preference 'UploadRetries' is 'many" + number + "0 is taken"},
        {"NetworkMinRate", "fast", "100", "WARNING: Preference 'NetworkMinRate' is 'fast" + number + "100 is taken"},
        {"SSLCRLTimeout", "2 min", "2", "WARNING: Preference 'SSLCRLTimeout' is '2 min" + number + "2 is taken"},
        {"CheckCertificateRevocation", "Nope", "True",
         "WARNING: Preference 'CheckCertificateRevocation' is 'Nope" + boolean + "True is taken"},
        {"CheckCertificateRevocation", "no", "no", ""},
        {"Remote", "maybe", "False", "WARNING: Preference 'Remote' is 'maybe" + boolean + "False is taken"},
        {"NetworkSense", "1", "True", "WARNING: Preference 'NetworkSense' is '1" + boolean + "True is taken"},
        // Not a setting of the upload's kinds.
        {"Inventory", "anything", "anything", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.m_name) + "=" + row.m_value);
        set(row.m_name, row.m_value);
        // The log is not emptied between rows, so only the growth of this count belongs to the
        // row.
        const size_t before = count(log(), "WARNING: Preference");
        {
            // The inner scope stands for the upload: the values taken hold while kinds lives, and
            // its destruction puts the written ones back. prefs is declared first so that it
            // outlives kinds.
            EnvPreferencesC prefs;
            const UplSettingKindsC kinds(prefs);
            EXPECT_EQ(row.m_taken, get(row.m_name));
        }
        EXPECT_EQ(row.m_value, get(row.m_name)) << "as written after the upload";
        const std::string text = log();
        // Counts warnings about any preference, so one for a setting other than the row's would
        // also show.
        EXPECT_EQ(before + (row.m_line.empty() ? 0 : 1), count(text, "WARNING: Preference")) << text;
        if (!row.m_line.empty()) {
            // Exactly one over the whole log, which works because no two rows expect the same
            // line.
            EXPECT_EQ(1u, count(text, row.m_line)) << text;
        }
        set(row.m_name, "");
    }
}

}  // namespace
