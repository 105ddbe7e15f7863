// The upload preference loader over argument vectors and configuration
// files of the test's own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "common/cmnlib/tests/ForkChild.h"
#include "common/testsupport/SlotIndex.h"
#include "common/testsupport/StringText.h"
#include "envlib/env_EnvironmentC.h"
#include "sxklib/SXContextC.h"
#include "uploader/upllib/UplPreferencesC.h"

namespace {

using testsupport::s;
using testsupport::str;

// Each test gets its own environment, data folder and configuration file, so preferences come only
// from the loader's defaults, the test's INI text and its arguments.
class PreferencesTest : public ::testing::Test {
protected:
    void SetUp() override {
        SXContextC::Current().SetEnv(m_env);
        // The data folder is the test's own, not the machine's default.
        setenv("CORVANEDATADIR", m_dir.file("data").c_str(), 1);
        // An empty configuration to begin with; a test that needs settings calls configure again
        // before load.
        configure("");
    }
    void TearDown() override {
        unsetenv("CORVANECONFIGINI");
        unsetenv("CORVANEDATADIR");
    }
    // The configuration store's product key tree: sections below
    // "Software\Corvane Corp" ("[Corvane\Common]").
    void configure(const std::string& text) {
        // Each call writes a new file: SetUp's is config1.ini, a test's own first one config2.ini.
        // The ASSERT below leaves only this function, not the test that called it.
        const std::string path = m_dir.file("config" + std::to_string(++m_files) + ".ini");
        ASSERT_TRUE(cmntest::writeFile(path, text));
        setenv("CORVANECONFIGINI", path.c_str(), 1);
    }
    // Builds a main-style vector: load({"-a"}) passes a count of 2 and the pointers "uploader",
    // "-a" and null. The program name is inserted before pointers are taken, since the insertion
    // moves the strings; args is a copy, so the pointers may be writable.
    ErrorT load(std::vector<std::string> args) {
        args.insert(args.begin(), "uploader");
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(&a[0]);
        argv.push_back(nullptr);
        return UplPreferencesC().LoadPreferences(static_cast<int>(args.size()), argv.data());
    }
    // An unset preference and an empty one both read as "" here; exists() tells them apart.
    std::string get(const char* name) { return str(UplPreferencesC().GetValue(s(name), 1)); }
    bool exists(const char* name) { return UplPreferencesC().Exists(s(name)) != 0; }
    void set(const char* name, const char* value) { UplPreferencesC().AddValue(s(name), s(value), 1); }

    cmntest::TempDirT m_dir;
    int m_files = 0;
    env_EnvironmentC m_env;
};

TEST_F(PreferencesTest, CommandLinesAsATable) {
    // A row checks only the names in its values; any other preference may hold anything.
    struct CaseT {
        std::vector<std::string> args;
        ErrorT result;
        std::map<std::string, std::string> values;
    } cases[] = {
        {{}, 0, {{"UploadRule", "*"}, {"UploadLocation", ""}}},
        {{"-f", "/x/a.sxi", "-u", "http://h/up"},
         0,
         {{"UploadRule", ""}, {"SourceFile", "/x/a.sxi"}, {"UploadLocation", "http://h/up"}}},
        {{"-f", "/x/a.sxi"}, 0, {{"UploadRule", "*"}}},
        {{"-u", "http://h/up"}, 1, {{"UploadRule", ""}, {"UploadLocation", "http://h/up"}}},
        {{"-a"}, 0, {{"UploadRule", "*"}}},
        {{"-r", "Inventory", "-u", "http://h/up"}, 0, {{"UploadRule", "Inventory"}, {"UploadLocation", ""}}},
        {{"-t", "User", "-r", "R"}, 0, {{"UploadType", "User"}}},
        {{"-o", "Debug"}, 0, {{"Debug", "True"}}},
        {{"-oName="}, 0, {{"Name", ""}}},
        {{"-o", "Name=a=b"}, 0, {{"Name", "a=b"}}},
        {{"-o", "SourceRemove=maybe"}, 0, {{"SourceRemove", "false"}}},
        {{"-o", "SourceRemove=YES"}, 0, {{"SourceRemove", "YES"}}},
        {{"-o", "SourceRemove="}, 0, {{"SourceRemove", "false"}}},
        // An unknown option or a missing argument stops the chain: the
        // post-defaults never run, so no rule "*" appears.
        {{"-x"}, 1, {{"UploadRule", ""}}},
        {{"-f"}, 1, {{"UploadRule", ""}}},
        {{"-o", "A=1", "-q", "-o", "B=2"}, 1, {{"A", "1"}, {"B", ""}}},
        // Arguments after the options end are not options.
        {{"-r", "R", "rest", "-u", "x"}, 0, {{"UploadLocation", ""}}},
    };
    for (const CaseT& c : cases) {
        // A new environment for each row, because preferences set by one command line would
        // otherwise still be there for the next.
        env_EnvironmentC fresh;
        SXContextC::Current().SetEnv(fresh);
        std::string line;
        for (const std::string& a : c.args) line += a + " ";
        EXPECT_EQ(c.result, load(c.args)) << line;
        for (const auto& kv : c.values) EXPECT_EQ(kv.second, get(kv.first.c_str())) << line << kv.first;
        // Only a failed check leaves the post-defaults run.
        if (c.result != 0) {
            // Looks at failing rows only, and uses the presence of UploadLocation in the row as a
            // marker. The row with "-u" alone lists it: its check fails after the post-defaults
            // ran, so DateTime exists. The rows with "-x", "-f" or "-q" do not list it, and
            // DateTime must be absent. A new failing row has to follow this.
            EXPECT_EQ(c.values.count("UploadLocation") != 0, exists("DateTime")) << line;
        }
    }
}

TEST_F(PreferencesTest, DefaultsAndDerivedValues) {
    ASSERT_EQ(0, load({}));
    // The machine's names come from the environment's built-in defaults.
    const std::string machine = get("ComputerName");
    const std::string domain = get("ComputerDomain");
    ASSERT_FALSE(machine.empty());
    // With no arguments and an empty configuration these are the pure defaults. The machine's name
    // serves as both MachineName and MachineId, and the full name is always joined with a dot, so
    // machine "pc" in domain "lan" gives "pc.lan".
    const std::map<std::string, std::string> expected = {
        {"SourceFile", ""},        {"SourceRemove", "false"},  {"UploadRetries", "0"},
        {"TimeoutWait", "600"},    {"MaxUploadDelay", "0"},    {"DateTimeFormat", "%Y%m%dT%H%M%S"},
        {"MachineName", machine},  {"MachineId", machine},     {"Domain", domain},
        {"FullyQualifiedDomainName", machine + "." + domain},  {"UserId", get("UserName")},
    };
    for (const auto& kv : expected) EXPECT_EQ(kv.second, get(kv.first.c_str())) << kv.first;
    const std::string when = get("DateTime");
    // The default format gives eight digits of date, a T and six digits of time, as in
    // 20240102T030405: 15 characters with the T at index 8.
    ASSERT_EQ(15u, when.size()) << when;
    EXPECT_EQ('T', when[8]);
}

TEST_F(PreferencesTest, AGivenDateTimeStaysAndFollowsItsFormat) {
    ASSERT_EQ(0, load({"-o", "DateTimeFormat=%Y"}));
    // A year alone has four digits, so the format from the command line was in place before
    // DateTime was derived from it.
    EXPECT_EQ(4u, get("DateTime").size());
    // Needed because the first load left a DateTime behind, which would stand as a given one.
    env_EnvironmentC fresh;
    SXContextC::Current().SetEnv(fresh);
    ASSERT_EQ(0, load({"-o", "DateTime=then"}));
    // The given text is kept as it is and not put through the format.
    EXPECT_EQ("then", get("DateTime"));
}

TEST_F(PreferencesTest, ConfigurationBranchesThenCommandLine) {
    // UploadRetries is in Common and on the command line, MaxUploadDelay in both sections, and the
    // rest in one place each, so each value below shows which source came last.
    configure(
        "[Corvane\\Common]\nUploadRetries=3\nUploadDirectory=/var/up\nMaxUploadDelay=5\n"
        "[Corvane\\Uploader\\CurrentVersion]\nMaxUploadDelay=9\nUploadProxy=http://p:3128\n");
    ASSERT_EQ(0, load({"-o", "UploadRetries=4"}));
    // The command line's 4 replaces the configuration's 3.
    EXPECT_EQ("4", get("UploadRetries"));
    EXPECT_EQ("9", get("MaxUploadDelay")) << "the agent's branch follows Common";
    EXPECT_EQ("http://p:3128", get("UploadProxy"));
    // Neither specific directory is configured; both take the common UploadDirectory.
    EXPECT_EQ("/var/up", get("UserUploadDirectory"));
    EXPECT_EQ("/var/up", get("MachineUploadDirectory"));
}

TEST_F(PreferencesTest, RemoteReadsNoConfiguration) {
    configure("[Corvane\\Common]\nUploadRetries=3\n");
    set("Remote", "True");
    // Remote has to be in the environment before the load, since it decides whether the
    // configuration is read at all.
    ASSERT_EQ(0, load({}));
    // The built-in default, not the 3 that is configured.
    EXPECT_EQ("0", get("UploadRetries"));
}

TEST_F(PreferencesTest, IsBooleanKnowsTheFourWordsInAnyCase) {
    // "Truely" guards against a comparison of the beginning only, and "1" and "on" against a wider
    // notion of boolean.
    struct CaseT {
        const char* text;
        bool boolean;
    } cases[] = {{"True", true}, {"yes", true}, {"FALSE", true}, {"No", true},
                 {"", false},    {"1", false},  {"on", false},   {"Truely", false}};
    for (const CaseT& c : cases) {
        StringC text = s(c.text);
        EXPECT_EQ(c.boolean, UplPreferencesC::IsBoolean(text) != 0) << c.text;
    }
}

}  // namespace

namespace {

// The loader's seven operations follow the base's last slot, SetCurrent.
TEST(PreferencesSlotTest, TheLoadersSlotsFollowTheBases) {
    using testsupport::vtableSlot;
    // Slots follow the order in which virtual functions are declared, so a virtual function
    // inserted, removed or moved in either class shifts the numbers below and breaks callers built
    // against the old layout.
    const long base = vtableSlot(&EnvPreferencesC::SetCurrent);
    // Guards the sums below against a lookup that found no slot for the base.
    ASSERT_GT(base, 0);
    EXPECT_EQ(base + 1, vtableSlot(&UplPreferencesC::LoadPreferences));
    EXPECT_EQ(base + 2, vtableSlot(&UplPreferencesC::PreLoadDefaultPreferences));
    EXPECT_EQ(base + 3, vtableSlot(&UplPreferencesC::PostLoadDefaultPreferences));
    EXPECT_EQ(base + 4, vtableSlot(&UplPreferencesC::LoadRegistryPreferences));
    EXPECT_EQ(base + 5, vtableSlot(&UplPreferencesC::LoadCommandPreferences));
    EXPECT_EQ(base + 6, vtableSlot(&UplPreferencesC::CheckPreferences));
    EXPECT_EQ(base + 7, vtableSlot(&UplPreferencesC::GetDateTime));
}

}  // namespace
