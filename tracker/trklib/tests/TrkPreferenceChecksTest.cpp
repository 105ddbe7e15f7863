// The preference checks: values to recorded codes and texts, the result of
// the last failed check, the ProgressDepth repair and the predicates.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>

#include <string>
#include <utility>
#include <vector>

#include "tracker/trklib/TrkPreferencesC.h"
#include "tracker/trklib/tests/TrkPrefTestSupport.h"

using trktest::u8;

namespace {

// Sets preferences and compares what CheckPreferences returns with what it leaves in the thread's
// error buffer, then follows the values that are rewritten by the time CompletePreferences is
// done. Each table row works in a fresh environment, with the baseline laid down first and the
// row's own settings over it. Where a row uses both calls, the check comes first and has to pass
// before the completed values are read. The predicates are static and are asked directly, without
// an environment.
typedef std::vector<std::pair<const char*, const char*>> SettingsT;

// A valid baseline; each row changes what it names.
void baseline(TrkPreferencesC& p_Prefs) {
    // A row that changes nothing must pass with result 0, so these values have to satisfy every
    // check themselves.
    const SettingsT good = {{"UserInteractionLevel", "status"}, {"InventoryType", "Machine"},
                            {"ProgressDepth", "3"}};
    for (const auto& kv : good) p_Prefs.AddValue(u8(kv.first), u8(kv.second), 1);
}

TEST(TrkPreferenceChecks, Table) {
    const struct {
        SettingsT m_set;
        // The codes lie above 2^31 (0xE0BD010A is 3770482954), so the table relies on a long of 64
        // bits to hold them as positive numbers.
        long m_result;
        // One code for each failure, in the order the checks run and not the order of the
        // settings: the row that sets LowProfile before IncludeMD5 still expects the MD5 code
        // first. A list fails once per bad element, so "xyz;0123" gives the same code twice.
        std::vector<long> m_codes;
        // The messages in the same order as the codes, joined by line breaks and compared whole; a
        // change of wording must be made here as well.
        const char* m_text;
    } rows[] = {
        {{}, 0, {}, ""},
        {{{"IncludeMD5", "0123456789abcdef0123456789abcdef"}}, 0, {}, ""},
        {{{"IncludeMD5", "ABCDEF0123456789ABCDEF0123456789"}}, 0, {}, ""},
        {{{"IncludeMD5", "xyz;0123"}},
         0xE0BD010A,
         {0xE0BD010A, 0xE0BD010A},
         "Preference \"IncludeMD5' must be a hexadecimal MD5 digest.\n"
         "Preference \"IncludeMD5' must be a hexadecimal MD5 digest."},
        {{{"ExcludeMD5", "0123456789abcdef0123456789abcdeg"}},
         0xE0BD010B,
         {0xE0BD010B},
         "Preference \"ExcludeMD5' must be a hexadecimal MD5 digest."},
        {{{"Recurse", ""}}, 0, {}, ""},
        {{{"Recurse", "yes"}, {"VersionInfo", "NO"}, {"MSI", "tRuE"}}, 0, {}, ""},
        {{{"Recurse", "1"}}, 0xE0BD010C, {0xE0BD010C}, "Preference 'Recurse' must be a boolean value."},
        {{{"UserInteractionLevel", ""}},
         0xE0BD010D,
         {0xE0BD010D},
         "Preference 'UserInteractionLevel' must be 'FULL', 'STATUS', 'AUTO' or 'QUIET'."},
        {{{"UserInteractionLevel", "auto"}}, 0, {}, ""},
        {{{"InventoryType", "MACHINE"}}, 0, {}, ""},
        {{{"InventoryType", "user"}}, 0, {}, ""},
        {{{"InventoryType", "Both"}},
         0xE0BD010E,
         {0xE0BD010E},
         "Preference 'InventoryType' must be 'Machine' or 'User'."},
        // Every check runs; the result is the last failure's.
        {{{"InventoryType", "Both"}, {"Upload", "maybe"}},
         0xE0BD010C,
         {0xE0BD010E, 0xE0BD010C},
         "Preference 'InventoryType' must be 'Machine' or 'User'.\n"
         "Preference 'Upload' must be a boolean value."},
        {{{"LowProfile", "x"}, {"IncludeMD5", "bad"}},
         0xE0BD010C,
         {0xE0BD010A, 0xE0BD010C},
         "Preference \"IncludeMD5' must be a hexadecimal MD5 digest.\n"
         "Preference 'LowProfile' must be a boolean value."},
        {{{"Compress", "x"}, {"ShowIcon", "y"}},
         0xE0BD010C,
         {0xE0BD010C, 0xE0BD010C},
         "Preference 'Compress' must be a boolean value.\nPreference 'ShowIcon' must be a boolean value."},
        // A repair, not a failure.
        {{{"ProgressDepth", "abc"}}, 0, {}, ""},
    };
    for (const auto& row : rows) {
        trktest::PrefEnvT env;
        TrkPreferencesC prefs;
        baseline(prefs);
        // Comes after the baseline so that the row's value wins. setText cuts a list preference at
        // each ";", which is how one string becomes two MD5 elements.
        for (const auto& kv : row.m_set) trktest::setText(prefs, kv.first, kv.second);
        // Made only now because its constructor empties the buffer: what the settings above may
        // have recorded does not count.
        trktest::ErrorBufferT errors;
        EXPECT_EQ(row.m_result, prefs.CheckPreferences()) << row.m_text;
        EXPECT_EQ(row.m_codes, errors.codes()) << row.m_text;
        EXPECT_EQ(row.m_text, errors.text());
    }
}

TEST(TrkPreferenceChecks, ProgressDepthRepair) {
    // Values from 1 to 10 are kept, others become 3: 10 stays, 11 and 0 do not. A kept value keeps
    // its spelling too, so "0x5" is read as 5 but is not rewritten.
    const struct {
        const char* m_value;
        const char* m_after;
    } rows[] = {{"0x5", "0x5"}, {"10", "10"}, {"1", "1"}, {"0", "3"}, {"11", "3"},
                {"abc", "3"}, {"-2", "3"},
                // Only the low 32 bits count: 2^32 + 1 reads as 1.
                {"4294967297", "4294967297"}};
    for (const auto& row : rows) {
        trktest::PrefEnvT env;
        TrkPreferencesC prefs;
        baseline(prefs);
        prefs.AddValue(TrkPreferencesC::c_ProgressDepth, u8(row.m_value), 1);
        // A depth out of range is no failure: the result is 0 for the bad values as well.
        EXPECT_EQ(0, prefs.CheckPreferences());
        prefs.CompletePreferences();
        EXPECT_EQ(row.m_after, env.raw("ProgressDepth")) << row.m_value;
    }
}

// An MD5 text has exactly 32 hexadecimal digits, so the same digest with 31 or 33 is refused.
// Booleans are words in any case, compared whole: "1" and "Truee" are not among them.
TEST(TrkPreferenceChecks, Predicates) {
    EXPECT_TRUE(TrkPreferencesC::IsMD5(u8("d41d8cd98f00b204e9800998ecf8427e")));
    EXPECT_FALSE(TrkPreferencesC::IsMD5(u8("d41d8cd98f00b204e9800998ecf8427")));
    EXPECT_FALSE(TrkPreferencesC::IsMD5(u8("d41d8cd98f00b204e9800998ecf8427e0")));
    EXPECT_FALSE(TrkPreferencesC::IsMD5(u8("")));
    for (const char* text : {"", "True", "false", "YES", "no"}) {
        EXPECT_TRUE(TrkPreferencesC::IsBoolean(u8(text))) << text;
    }
    for (const char* text : {"1", "0", "on", "Truee"}) {
        EXPECT_FALSE(TrkPreferencesC::IsBoolean(u8(text))) << text;
    }
    EXPECT_TRUE(TrkPreferencesC::IsFileURL(u8("file:///tmp/x")));
    EXPECT_FALSE(TrkPreferencesC::IsFileURL(u8("ftp://h/x")));
    EXPECT_TRUE(TrkPreferencesC::IsFTPURL(u8("ftp://h/x")));
    EXPECT_FALSE(TrkPreferencesC::IsFTPURL(u8("/tmp/x")));
}

}  // namespace

namespace {

TEST(TrkPreferenceChecks, WildcardDirectoriesExpand) {
    cmntest::TempDirT tree;
    // Parents come before their children, since mkdir makes one level at a time.
    for (const char* d : {"a", "a/lib1", "a/lib2", "b"}) {
        ASSERT_EQ(0, mkdir(tree.file(d).c_str(), 0755));
    }
    const std::string root = tree.path();
    // "LIB*" finds lib1 and lib2, so case does not matter in the match. "/opt/plain" has no
    // wildcard and is kept although the test never makes it, while "/none*" finds nothing and
    // drops out. "/?" takes the one-letter names a and b and does not go down into a.
    const struct {
        const char* m_name;
        std::string m_value;
        bool m_locked;
        // Tells a preference that is gone from one that is there without elements; env.list gives
        // an empty vector for both.
        bool m_exists;
        std::vector<std::string> m_after;
    } rows[] = {
        {"IncludeDirectory", root + "/a/LIB*;/opt/plain;" + root + "/none*", false, true,
         {root + "/a/lib1", root + "/a/lib2", "/opt/plain"}},
        {"EmbedFileContentDirectory", root + "/?", false, true, {root + "/a", root + "/b"}},
        // Only wildcards that match nothing: the list is gone.
        {"IncludeDirectory", root + "/none*", false, false, {}},
        // A locked list stays as it is rather than coming out empty.
        {"IncludeDirectory", root + "/a/lib*", true, true, {root + "/a/lib*"}},
    };
    for (const auto& row : rows) {
        trktest::PrefEnvT env;
        TrkPreferencesC prefs;
        baseline(prefs);
        trktest::setText(prefs, row.m_name, row.m_value);
        // The lock is a preference of its own, named after the one it holds, such as
        // "IncludeDirectoryFixed".
        if (row.m_locked) prefs.AddValue(u8((std::string(row.m_name) + "Fixed").c_str()), u8("True"), 1);
        EXPECT_EQ(0, prefs.CheckPreferences());
        prefs.CompletePreferences();
        const env_EnvOptsC option = prefs.GetOption(u8(row.m_name));
        EXPECT_EQ(row.m_exists, prefs.Exists(option) != 0) << row.m_value;
        std::vector<std::string> after = env.list(option);
        // The order of expanded names follows the reading of the folder, so both sides are sorted
        // before they are compared.
        std::sort(after.begin(), after.end());
        std::vector<std::string> expected = row.m_after;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(expected, after) << row.m_value;
    }
    // The default IncludeDirectory, which holds no element, is gone too.
    trktest::PrefEnvT env;
    TrkPreferencesC prefs;
    prefs.PreLoadDefaultPreferences();
    // IsEmpty is false here although the default list has no element, so it cannot be used to ask
    // whether there are directories. Only after CompletePreferences does it turn true.
    EXPECT_FALSE(prefs.IsEmpty(TrkPreferencesC::c_IncludeDirectory));
    prefs.CompletePreferences();
    EXPECT_TRUE(prefs.IsEmpty(TrkPreferencesC::c_IncludeDirectory));
}

}  // namespace
