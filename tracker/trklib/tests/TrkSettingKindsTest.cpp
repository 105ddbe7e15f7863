// Boolean and number settings whose value is not of their kind: one WARNING
// each, naming the setting, its value and the value the run takes; values
// of their kind, empty ones and the settings the checks fail on say nothing.
#include <gtest/gtest.h>

#include <string>

#include "tracker/trklib/TrkPreferencesC.h"
#include "tracker/trklib/TrkSettingKindsC.h"
#include "tracker/trklib/tests/TrkPrefTestSupport.h"

using trktest::u8;

namespace {

// The search resumes one character after the last match, so overlapping matches count too. An
// empty text gives 0.
size_t count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

TEST(TrkSettingKinds, Table) {
    // Both pieces begin with the quote that closes the value, so a row's line is setting and
    // value, then this piece, then the value taken.
    const std::string boolean = "', which is not a boolean value (True, False, Yes or No): ";
    const std::string number = "', which is not a number: ";
    // The value taken depends on the text and the setting: for EmbedFileContentMaxSize "1 MB"
    // keeps its leading 1 and "big" gives 0, whereas "nine" for GenerationMax gives 9 with no
    // digit to read. The value 0x10 counts as a number, 0999 as a mask does not.
    const struct {
        const char* m_name;
        const char* m_value;
        std::string m_line;  // empty: no warning
    } rows[] = {
        {"Difference", "Ture", "WARNING: Preference 'Difference' is 'Ture" + boolean + "False is taken"},
        {"TamperShield", "Ture", "WARNING: Preference 'TamperShield' is 'Ture" + boolean + "False is taken"},
        {"GenerateMD5", "Ture", "WARNING: Preference 'GenerateMD5' is 'Ture" + boolean + "False is taken"},
        {"IncludeExecutables", "nein",
         "WARNING: Preference 'IncludeExecutables' is 'nein" + boolean + "True is taken"},
        {"UseCurl", "1", "WARNING: Preference 'UseCurl' is '1" + boolean + "False is taken"},
        {"Difference", "yes", ""},
        {"Difference", "FALSE", ""},
        {"Difference", "", ""},
        {"GenerationMax", "nine", "WARNING: Preference 'GenerationMax' is 'nine" + number + "9 is taken"},
        {"GenerationMax", "9x", "WARNING: Preference 'GenerationMax' is '9x" + number + "9 is taken"},
        {"GenerationMax", "12", ""},
        {"GenerationMax", "0x10", ""},
        {"EmbedFileContentMaxSize", "1 MB",
         "WARNING: Preference 'EmbedFileContentMaxSize' is '1 MB" + number + "1 is taken"},
        {"EmbedFileContentMaxSize", "big",
         "WARNING: Preference 'EmbedFileContentMaxSize' is 'big" + number + "0 is taken"},
        {"MinInventoryInterval", "a day",
         "WARNING: Preference 'MinInventoryInterval' is 'a day" + number + "0 is taken"},
        {"Generation", "Full", ""},
        {"Generation", "3", ""},
        {"Generation", "third", "WARNING: Preference 'Generation' is 'third" + number + "0 is taken"},
        {"IncludePermissionsMask", "!0111", ""},
        {"IncludePermissionsMask", "0999",
         "WARNING: Preference 'IncludePermissionsMask' is '0999" + number + "0 is taken"},
        {"ExcludePermissionsMask", "!", "WARNING: Preference 'ExcludePermissionsMask' is '!" + number + "0 is taken"},
        // Named by the checks, which fail the run.
        {"Upload", "Ture", ""},
        {"Recurse", "Ture", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.m_name) + "=" + row.m_value);
        // Environment, log and preferences are new for each row, so a warning or value from an
        // earlier row cannot be counted in this one.
        trktest::PrefEnvT env;
        trktest::LogCaptureT log;
        TrkPreferencesC prefs;
        prefs.AddValue(u8(row.m_name), u8(row.m_value), 1);
        TrkSettingKindsC(prefs).Log();
        const std::string text = log.text();
        // Counting the bare prefix catches a surplus warning with other words, which the count of
        // the full line below would miss.
        EXPECT_EQ(row.m_line.empty() ? 0U : 1U, count(text, "WARNING: Preference")) << text;
        if (!row.m_line.empty()) {
            EXPECT_EQ(1U, count(text, row.m_line)) << text;
        }
    }
}

// Each setting that is not of its kind has its own line.
TEST(TrkSettingKinds, EverySettingIsNamed) {
    trktest::PrefEnvT env;
    trktest::LogCaptureT log;
    TrkPreferencesC prefs;
    // Four boolean settings and one number go into the same preferences, so one Log() call has to
    // give 4 + 1 = 5 warnings; stopping at the first bad value would give 1.
    for (const char* name : {"Difference", "TamperShield", "GenerateMD5", "SkipInventory"}) {
        prefs.AddValue(u8(name), u8("Ture"), 1);
    }
    prefs.AddValue(u8("GenerationMax"), u8("nine"), 1);
    TrkSettingKindsC(prefs).Log();
    const std::string text = log.text();
    EXPECT_EQ(5U, count(text, "WARNING: Preference")) << text;
    for (const char* name : {"'Difference'", "'TamperShield'", "'GenerateMD5'", "'SkipInventory'", "'GenerationMax'"}) {
        // The quotes belong to the search text: a name must stand whole, so 'Generation' could not
        // pass for 'GenerationMax'.
        EXPECT_EQ(1U, count(text, name)) << name << "\n" << text;
    }
}

}  // namespace
