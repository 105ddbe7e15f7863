// The tracker's preference names, the built-in and derived values and the
// command line, over a fresh environment of the current task context.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/string/api/StringArrayC.h"
#include "envlib/env_EnvironmentC.h"
#include "sxklib/SXContextC.h"
#include "tracker/trklib/TrkPreferencesC.h"
#include "tracker/trklib/tests/TrkPrefTestSupport.h"

using trktest::u8;

namespace {

// Pins down the table of preference options and then follows values through the stages that set
// them: the defaults loaded first, the values given explicitly, the defaults derived from those,
// and the command line. Values are written through a TrkPreferencesC and read back through the
// helpers of PrefEnvT, both working on the task context's current environment. The table tests
// make a new PrefEnvT for each row, which takes the place of the fixture's, so that no row sees
// another's values. In the derived defaults the order of the loads matters, because the second
// load works from what is already set.
typedef std::vector<std::string> ListT;

TEST(TrkPreferenceNames, TableAndList) {
    size_t count = 0;
    // The list ends with a null pointer and carries no length, so it has to be walked to be
    // counted.
    for (const env_EnvOptsC* const* e = TrkPreferencesC::c_EnvironmentList; *e != nullptr; ++e) {
        ++count;
    }
    // A new option changes this count, and if it is added at the end, also the index 93 and the
    // name expected there.
    EXPECT_EQ(94u, count);
    EXPECT_EQ("IncludeDirectory", trktest::bytes(TrkPreferencesC::c_EnvironmentList[0]->Name()));
    EXPECT_EQ("db2users", trktest::bytes(TrkPreferencesC::c_EnvironmentList[93]->Name()));
    // The constants whose key differs from their member name.
    const struct {
        const env_EnvOptsC* m_option;
        const char* m_key;
        // The option's flags: 3 marks a list whose values are unique, 0 a single value. The last
        // check of this test ties the number to the named flags.
        unsigned long m_bits;
    } rows[] = {
        {&TrkPreferencesC::c_UploadRule, "Inventory", 0},
        {&TrkPreferencesC::c_FullyQualifiedDomainName, "FullQualifiedDomainName", 0},
        {&TrkPreferencesC::c_DB2users, "db2users", 3},
        {&TrkPreferencesC::c_EnableWinOldApp, "EnableWinOldAppPolicySetting", 0},
        {&TrkPreferencesC::c_SecurityAnalysisRule, "SecurityAnalysis", 0},
        {&TrkPreferencesC::c_JobTag, "job", 0},
        {&TrkPreferencesC::c_UseGuidAsName, "GuidAsName", 0},
        {&TrkPreferencesC::c_UploadCurl, "UseCurl", 0},
        {&TrkPreferencesC::c_UploadCurlCommand, "UseCurlCommand", 0},
        {&TrkPreferencesC::c_IncludeDirectory, "IncludeDirectory", 3},
        {&TrkPreferencesC::c_SwidTagExtension, "SwidTagExtension", 3},
        {&TrkPreferencesC::c_Recurse, "Recurse", 0},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(row.m_key, trktest::bytes(row.m_option->Name()));
        EXPECT_EQ(row.m_bits, row.m_option->Options()) << row.m_key;
    }
    EXPECT_EQ(env_EnvOptsC::values_multi | env_EnvOptsC::values_unique, 3u);
}

// The fixture is itself an environment: PrefEnvT's constructor makes it current before the test
// body runs, and get, raw and list can be called without an object.
class TrkPreferencesTest : public ::testing::Test, public trktest::PrefEnvT {};

TEST_F(TrkPreferencesTest, GetOption) {
    TrkPreferencesC prefs;
    // The search ignores case and gives back the table's own spelling and flags, so a list is
    // treated as one however the user writes its name.
    const env_EnvOptsC list = prefs.GetOption(u8("includedirectory"));
    EXPECT_EQ("IncludeDirectory", trktest::bytes(list.Name()));
    EXPECT_EQ(3u, list.Options());
    // An unknown name is no error: it comes back as written, without flags, and so as a single
    // value.
    const env_EnvOptsC other = prefs.GetOption(u8("someThing"));
    EXPECT_EQ("someThing", trktest::bytes(other.Name()));
    EXPECT_EQ(0u, other.Options());
    // Full is a constant outside the list: a name like any other.
    EXPECT_EQ("full", trktest::bytes(prefs.GetOption(u8("full")).Name()));
}

TEST_F(TrkPreferencesTest, PreDefaults) {
    TrkPreferencesC prefs;
    EXPECT_EQ(0, prefs.PreLoadDefaultPreferences());
    EXPECT_EQ((ListT{"sys", "sys2", "swtag", "cmptag"}), list(TrkPreferencesC::c_IncludeExtension));
    EXPECT_TRUE(prefs.Exists(TrkPreferencesC::c_IncludeDirectory));
    // The default is present but holds no element; Exists and IsEmpty look at the preference, and
    // only the list shows that nothing is in it.
    EXPECT_FALSE(prefs.IsEmpty(TrkPreferencesC::c_IncludeDirectory));
    EXPECT_TRUE(list(TrkPreferencesC::c_IncludeDirectory).empty());
    EXPECT_EQ("$(MachineName)", raw("MachineId"));
    // The host's name differs from machine to machine, so the expected value is worked out from
    // ComputerName: MachineName is its lower-case form.
    EXPECT_EQ(trktest::lower(get("ComputerName")), get("MachineName"));
    EXPECT_EQ("curl", get("UseCurlCommand"));
    EXPECT_EQ("%Y%m%dT%H%M%S", get("DateTimeFormat"));
}

TEST_F(TrkPreferencesTest, PostDefaultsWithoutConfiguration) {
    TrkPreferencesC prefs;
    prefs.PreLoadDefaultPreferences();
    EXPECT_EQ(0, prefs.PostLoadDefaultPreferences());
    // Read raw, because the default is a pattern that is expanded only when the value is used; get
    // would put in this run's user, machine and time.
    EXPECT_EQ("$(UserId) on $(MachineId) at $(DateTime) for $(InventoryType) ($(Generation)).sxi",
              raw("UploadFile"));
    EXPECT_EQ("sxi", raw("InventoryExtension"));
    EXPECT_EQ("$(MachineId).sxi", raw("InventoryFile"));
    EXPECT_EQ("False", raw("Difference"));
    // The value depends on the clock, so only its presence can be checked.
    EXPECT_FALSE(raw("DateTime").empty());
}

TEST_F(TrkPreferencesTest, PostDefaultsTable) {
    // An UploadFile without an extension gets ".sxi", while "inv.xml" is left alone. From
    // Inventory "/x/y.abc" come the file name y.abc and the extension abc. Once UploadLocation is
    // set, Inventory and SecurityAnalysis are replaced by paths below $(ServerLocation), whatever
    // they held.
    const struct {
        // Given after the first load and before the second, so that they replace the built-in
        // defaults and the derived ones are made from them.
        std::vector<std::pair<const char*, const char*>> m_set;
        const char* m_name;
        // For a delta the generation moves on: "Full" becomes 1, and "0x3" is read as 3 and
        // becomes 4. At 9 the number stays and Difference turns "False" instead, which a
        // GenerationMax of 0 also brings about.
        const char* m_expected;
    } rows[] = {
        {{{"UploadFile", "inventory"}}, "UploadFile", "inventory.sxi"},
        {{{"UploadFile", "inventory"}}, "InventoryExtension", "sxi"},
        {{{"UploadFile", "inv.xml"}}, "UploadFile", "inv.xml"},
        {{{"UploadFile", "inv.xml"}}, "InventoryExtension", ""},
        {{{"Inventory", "/x/y.abc"}}, "UploadFile", "y.abc"},
        {{{"Inventory", "/x/y.abc"}}, "InventoryExtension", "abc"},
        {{{"Inventory", "/x/y.abc"}, {"UploadLocation", "http://h/"}},
         "Inventory",
         "$(ServerLocation)/Inventories/$(UserId) on $(MachineId) at $(DateTime) for "
         "$(InventoryType) ($(Generation)).sxi"},
        {{{"SecurityAnalysis", "s"}}, "SecurityAnalysis", "s"},
        {{{"SecurityAnalysis", "s"}, {"UploadLocation", "u"}},
         "SecurityAnalysis",
         "$(ServerLocation)/SecurityAnalysis/$(MachineId) at $(DateTime).cva"},
        {{{"Difference", "True"}, {"Generation", "Full"}}, "Generation", "1"},
        {{{"Difference", "True"}, {"Generation", "Full"}}, "Difference", "True"},
        {{{"Difference", "True"}, {"Generation", "9"}}, "Generation", "9"},
        {{{"Difference", "True"}, {"Generation", "9"}}, "Difference", "False"},
        {{{"Difference", "yes"}, {"Generation", "0x3"}}, "Generation", "4"},
        {{{"Difference", "True"}, {"GenerationMax", "0"}}, "Difference", "False"},
        {{{"Configuration", "cfg"}}, "InventoryFile", "$(Configuration)/$(MachineId).sxi"},
        {{{"InventoryFile", "kept.sxi"}}, "InventoryFile", "kept.sxi"},
        {{{"DateTime", "yesterday"}}, "DateTime", "yesterday"},
        {{{"FullQualifiedDomainName", "x.y"}, {"ComputerDomain", ""}},
         "FullQualifiedDomainName",
         "$(MachineId)"},
        {{{"ComputerDomain", "example.org"}},
         "FullQualifiedDomainName",
         "$(MachineId).$(ComputerDomain)"},
        // A value locked as fixed stays.
        {{{"Generation", "5"}, {"Difference", "True"}, {"GenerationFixed", "True"}},
         "Generation",
         "5"},
    };
    for (const auto& row : rows) {
        trktest::PrefEnvT fresh;
        TrkPreferencesC prefs;
        prefs.PreLoadDefaultPreferences();
        for (const auto& kv : row.m_set) prefs.AddValue(u8(kv.first), u8(kv.second), 1);
        // Runs last: it reads the row's values and may overwrite them, except those that are
        // locked.
        prefs.PostLoadDefaultPreferences();
        EXPECT_EQ(row.m_expected, fresh.raw(row.m_name)) << row.m_name;
    }
}

TEST_F(TrkPreferencesTest, CommandLine) {
    // An option without "=" is set to "True", and only the first "=" divides name from value, so
    // "B=x=y" gives "x=y". List elements lose the spaces around them, and a ";" at the end adds
    // none. The last of two settings of A wins. Free arguments are passed over, but "--" ends the
    // options, so D is never set.
    const struct {
        std::vector<const char*> m_args;
        const char* m_name;
        // What PrefEnvT::values gives: the elements of a list, one element for a single value, and
        // none for a preference that does not exist.
        std::vector<std::string> m_expected;
    } rows[] = {
        {{"-o", "Hardware"}, "Hardware", {"True"}},
        {{"-oUseCurl="}, "UseCurl", {""}},
        {{"-o", "IncludeDirectory=/opt; /usr/local ;"}, "IncludeDirectory", {"/opt", "/usr/local"}},
        {{"-o", "includedirectory=/srv;$(IncludeDirectory)"}, "IncludeDirectory", {"/srv", "/etc"}},
        {{"-t", "user"}, "InventoryType", {"user"}},
        {{"-tMachine", "-o", "A=1", "-o", "A=2"}, "A", {"2"}},
        {{"-o", "B=x=y"}, "B", {"x=y"}},
        {{"free", "-o", "C=1"}, "C", {"1"}},
        {{"--", "-o", "D=1"}, "D", {}},
    };
    for (const auto& row : rows) {
        trktest::PrefEnvT fresh;
        TrkPreferencesC prefs;
        // Gives $(IncludeDirectory) something to stand for: "/srv;$(IncludeDirectory)" becomes
        // /srv and /etc. Without that reference the old list is replaced, as the row with /opt
        // shows.
        prefs.AddValue(TrkPreferencesC::c_IncludeDirectory, u8("/etc"), 1);
        std::vector<char*> argv{const_cast<char*>("sxtrack")};
        for (const char* a : row.m_args) argv.push_back(const_cast<char*>(a));
        argv.push_back(nullptr);
        // The closing null is in the vector but must not be counted: "-o Hardware" makes four
        // entries and a count of 3.
        EXPECT_EQ(0, prefs.LoadCommandPreferences(static_cast<int>(argv.size() - 1), argv.data()));
        EXPECT_EQ(row.m_expected, fresh.values(row.m_name)) << row.m_args.back();
        // The caller's vector keeps its order.
        EXPECT_STREQ(row.m_args[0], argv[1]);
    }
}

TEST_F(TrkPreferencesTest, CommandLineRejects) {
    const struct {
        std::vector<const char*> m_args;
        // The message quotes the whole argument, so "-xo" is named as it was typed and not as its
        // first bad letter.
        const char* m_text;  // what the error buffer holds
    } rows[] = {
        {{"--help"}, "'--help' is not a valid command-line option."},
        {{"-h"}, "'-h' is not a valid command-line option."},
        {{"-x"}, "'-x' is not a valid command-line option."},
        {{"-xo", "E=1"}, "'-xo' is not a valid command-line option."},
        {{"-o"}, "Option '-o' needs a value."},
        {{"-t"}, "Option '-t' needs a value."},
        {{"-o", "A=1", "-t"}, "Option '-t' needs a value."},
        {{"-x", "-o", "E=1"}, "'-x' is not a valid command-line option."},
        {{"-oA=1", "--version", "-oE=1"}, "'--version' is not a valid command-line option."},
        // After other arguments, which getopt moves behind the options.
        {{"free", "--help"}, "'--help' is not a valid command-line option."},
        {{"free", "-oA=1", "other", "-h", "-oE=1"}, "'-h' is not a valid command-line option."},
        {{"free", "-o", "A=1", "other", "-o"}, "Option '-o' needs a value."},
    };
    for (const auto& row : rows) {
        trktest::PrefEnvT fresh;
        TrkPreferencesC prefs;
        std::vector<char*> argv{const_cast<char*>("sxtrack")};
        for (const char* a : row.m_args) argv.push_back(const_cast<char*>(a));
        argv.push_back(nullptr);
        // Starts from an empty buffer, so the comparison below also shows that nothing is recorded
        // beyond the one message.
        trktest::ErrorBufferT errors;
        // An unknown option and a missing value share this result; only the text tells them apart.
        EXPECT_EQ(0xE0BD0109,
                  prefs.LoadCommandPreferences(static_cast<int>(argv.size() - 1), argv.data()));
        EXPECT_EQ(row.m_text, errors.text());
        // Options after a rejected one are not applied.
        EXPECT_FALSE(prefs.Exists(u8("E")));
    }
}

TEST_F(TrkPreferencesTest, FixedValuesResistTheCommandLine) {
    TrkPreferencesC prefs;
    // Both endings lock a preference, "Fixed" as well as the short "Fxd".
    for (const char* lock : {"UploadFixed", "CompressFxd"}) prefs.AddValue(u8(lock), u8("True"), 1);
    // Written after the lock is in place and still stored: the last argument forces the value past
    // it, which the command line does not do.
    prefs.AddValue(u8("Upload"), u8("False"), 1);
    prefs.AddValue(u8("Compress"), u8("False"), 1);
    char* argv[] = {const_cast<char*>("sxtrack"), const_cast<char*>("-oUpload=True"),
                    const_cast<char*>("-oCompress=True"), nullptr};
    // A locked preference is passed over without an error, so the result is 0 and a command line
    // that names one still goes through.
    EXPECT_EQ(0, prefs.LoadCommandPreferences(3, argv));
    EXPECT_EQ("False", raw("Upload"));
    EXPECT_EQ("False", raw("Compress"));
}

}  // namespace
