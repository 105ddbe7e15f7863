// The Unix preferences: the configuration keys with their policy keys, the
// derived values as a table, the folders that fall back into the temporary
// folder, and the Generation save. The store's files are process-wide, so
// each case that attaches one runs in a child.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <utility>
#include <vector>

#include "common/confapi/api/ConfigurationI.h"
#include "tracker/trklib/TrkUnixPreferencesC.h"
#include "tracker/trklib/tests/TrkPrefTestSupport.h"

using trktest::u8;

namespace {

// Runs the Unix preferences through their stages and reads the stored values back with PrefEnvT's
// raw(), which shows references such as $(TempDirectory) unexpanded. Values come either from ini
// files attached to the registry or straight from AddValue. Defaults are laid down first, settings
// are put over them, and PostLoadDefaultPreferences then works out the values that depend on
// others. Folder creation is a separate, later step. The cases that attach a file report through
// the child's exit code, the others through plain expectations.
typedef std::vector<std::pair<const char*, const char*>> SettingsT;

ConfRegistryI* registry() { return getConfiguration(1)->registry(); }

// The file is written before it is registered, and a failed write skips the registration. True
// therefore means that the text is on disk and the registry took it under HKLM and p_Parent.
bool attach(const std::string& p_Path, const std::string& p_Parent, const std::string& p_Text) {
    return cmntest::writeFile(p_Path, p_Text) &&
           registry()->AddIniFile(u8(p_Path.c_str()), u8("HKLM"), u8(p_Parent.c_str())) == 0;
}

TEST(TrkUnixPreferences, PolicyKeyOverProductKey) {
    cmntest::TempDirT dir;
    const cmntest::ChildResultT child = cmntest::runChild(dir.path(), "", [&] {
        // The two files share their section names and differ only in the parent key they are
        // mounted under. That lets one setting exist both as a product value and as a policy
        // value.
        if (!attach(dir.file("product.ini"), "Software\\Corvane Corp",
                    "[Corvane\\Tracker\\CurrentVersion]\nHardware=product\nDetectSerial=product\n"
                    "PNP=product\nPNPFixed=True\n[Corvane\\Common\\Rules]\nInventory=/product.sxi\n")) {
            // Each step that can fail returns its own number, from 10 to 13, and the parent sees
            // it as m_code. The number tells which step stopped the child.
            return 10;
        }
        if (!attach(dir.file("policy.ini"), "Software\\Policies\\Corvane Corp",
                    "[Corvane\\Tracker\\CurrentVersion]\nHardware=policy\nPNP=policy\n"
                    "[Corvane\\Common\\Rules]\nInventory=/policy.sxi\n")) {
            return 11;
        }
        trktest::PrefEnvT env;
        TrkUnixPreferencesC prefs;
        if (prefs.LoadRegistryPreferences() != 0) return 12;
        // Hardware and Inventory are in both files and the policy's value wins. PNP is in both
        // too, but PNPFixed=True beside the product's value keeps "product". DetectSerial has no
        // policy entry, so the product's value shows through. Remote is in neither file and shows
        // its default.
        const bool ok = env.raw("Hardware") == "policy" && env.raw("DetectSerial") == "product" &&
                        env.raw("PNP") == "product" && env.raw("Inventory") == "/policy.sxi" &&
                        env.raw("Remote") == "False";
        return ok ? 0 : 13;
    });
    EXPECT_TRUE(child.m_exited);
    EXPECT_EQ(0, child.m_code) << cmntest::readFile(dir.file("stderr"));
}

TEST(TrkUnixPreferences, DerivedValues) {
    // A row checks only the names in m_expected, so a derived value it leaves out may be anything.
    // The settings in m_set are added in the order written.
    const struct {
        const char* m_case;
        SettingsT m_set;
        SettingsT m_expected;
    } rows[] = {
        {"user inventory",
         {{"InventoryType", "User"}, {"UserHardware", "False"}, {"TrackFilesInUserInventory", "False"}},
         {{"IncludeMachineInventory", "False"},
          {"IncludeUserInventory", "True"},
          {"ExpectHardware", "False"},
          {"ExpectTrackFilesInUserInventory", "False"}}},
        {"user inventory with files and hardware",
         {{"InventoryType", "user"}, {"UserHardware", "Yes"}, {"TrackFilesInUserInventory", "True"}},
         {{"ExpectHardware", "True"}, {"ExpectTrackFilesInUserInventory", "True"}}},
        {"a configured derived value is replaced",
         {{"ExpectHardware", "Never"}, {"Hardware", "False"}},
         {{"ExpectHardware", "False"}}},
        {"package cache, user type",
         {{"InventoryType", "User"}, {"PkgCacheDirectory", "/pc"}},
         {{"CorvanePackages", "True"}}},
        {"package cache, neither inventory included",
         {{"InventoryType", "User"},
          {"PkgCacheDirectory", "/pc"},
          {"IncludeUserInventory", "False"},
          {"IncludeMachineInventory", "False"}},
         {{"CorvanePackages", ""}}},
        {"no package directory", {}, {{"CorvanePackages", "False"}, {"ExpectSoftware", "True"}}},
        {"nothing expected of software",
         {{"PlatformSpecificPackages", "False"}},
         {{"ExpectSoftware", "False"}}},
        {"no inventory rule: no upload", {{"Inventory", "x"}, {"Upload", ""}}, {{"Upload", "True"}}},
        {"inventory folder of the type",
         {{"InventoryType", "User"}, {"UserInventoryDirectory", "/u"}, {"MachineInventoryDirectory", "/m"}},
         {{"InventoryDirectory", "/u"}}},
        {"always written",
         {{"UserName", "someone"}, {"CanModifyPublic", "False"}},
         {{"UserAccountName", "someone"}, {"CanModifyPublic", "True"}, {"MultiUserSupport", "True"}}},
    };
    for (const auto& row : rows) {
        // A fresh environment and preferences object for each row keeps one row's settings from
        // reaching the next.
        trktest::PrefEnvT env;
        TrkUnixPreferencesC prefs;
        // The order matters: defaults first, so that the row's settings replace them, and the
        // derivation last, so that it sees those settings. For example, InventoryType=User is in
        // place before IncludeMachineInventory is worked out as False.
        prefs.PreLoadDefaultPreferences();
        // The folders made for the user's data lie in the test's own folder.
        cmntest::TempDirT tmp;
        prefs.AddValue(u8("TempDirectory"), u8(tmp.path().c_str()), 1);
        prefs.AddValue(u8("CommonAppDataFolder"), u8(tmp.file("data").c_str()), 1);
        // Added after the two folders above, so a row that named one of them would replace the
        // test's own.
        for (const auto& kv : row.m_set) prefs.AddValue(u8(kv.first), u8(kv.second), 1);
        prefs.PostLoadDefaultPreferences();
        for (const auto& kv : row.m_expected) EXPECT_EQ(kv.second, env.raw(kv.first)) << row.m_case << ": " << kv.first;
    }
    // Only the first stage runs here, so these are the defaults before any setting or derivation
    // has touched them.
    trktest::PrefEnvT env;
    TrkUnixPreferencesC prefs;
    prefs.PreLoadDefaultPreferences();
    EXPECT_EQ("status", env.raw("UserInteractionLevel"));
    // The reference is stored as text and not resolved at this point, so a CommonAppDataFolder set
    // later still decides where the old log lies.
    EXPECT_EQ("$(CommonAppDataFolder)/log/tracker.old.log", env.raw("LogFileOld"));
    EXPECT_EQ("/etc/tlmagent.ini", env.raw("TLMAgentIniPath"));
    EXPECT_TRUE(prefs.Exists(TrkPreferencesC::c_ExcludePermissionsMask));
}

TEST(TrkUnixPreferences, FoldersInTheTemporaryFolder) {
    cmntest::TempDirT tmp;
    ASSERT_EQ(0, mkdir(tmp.file("someone").c_str(), 0777));
    // mkdir's mode is cut by the umask, for example 0777 to 0755 under 022. Only the chmod makes
    // the folder truly writable by others, which the last checks depend on.
    ASSERT_EQ(0, chmod(tmp.file("someone").c_str(), 0777));
    trktest::PrefEnvT env;
    TrkUnixPreferencesC prefs;
    for (const char* name : {"AppDataFolder", "CommonAppDataFolder"}) prefs.AddValue(u8(name), u8(""), 1);
    prefs.AddValue(u8("TempDirectory"), u8(tmp.path().c_str()), 1);
    prefs.AddValue(u8("UserName"), u8("someone"), 1);
    // This stage only chooses the names. MakeDefaultFolders must come after it, since it works on
    // the folders chosen here.
    prefs.PostLoadDefaultPreferences();
    // Named, not made: a run may still end at its checks.
    EXPECT_EQ("$(TempDirectory)/AllUsers", env.raw("CommonAppDataFolder"));
    EXPECT_EQ("$(TempDirectory)/$(UserName)", env.raw("AppDataFolder"));
    struct stat st;
    // lstat does not follow links, so its failure shows that nothing at all has that name yet, not
    // even a dangling link.
    EXPECT_NE(0, lstat(tmp.file("AllUsers").c_str(), &st));
    prefs.MakeDefaultFolders();
    // Made once the run goes on, private: the folder is used by its reference.
    EXPECT_EQ("$(TempDirectory)/AllUsers", env.raw("CommonAppDataFolder"));
    ASSERT_EQ(0, lstat(tmp.file("AllUsers").c_str(), &st));
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    // The mask drops the file type bits and leaves the permissions to compare.
    EXPECT_EQ(0700u, st.st_mode & 0777u);
    // One that others may write is not used: a fresh private one instead.
    const std::string app = env.raw("AppDataFolder");
    EXPECT_NE("$(TempDirectory)/$(UserName)", app);
    // Position 0 means that the new path begins with the refused folder's path and a dot. The
    // replacement is thus a sibling in the same temporary folder, not something inside the folder
    // others may write.
    EXPECT_EQ(0u, app.find(tmp.file("someone") + ".")) << app;
    ASSERT_EQ(0, lstat(app.c_str(), &st));
    EXPECT_EQ(0700u, st.st_mode & 0777u);
}

TEST(TrkUnixPreferences, GenerationIsSavedToTheTrackerKey) {
    cmntest::TempDirT dir;
    const cmntest::ChildResultT child = cmntest::runChild(dir.path(), "", [&] {
        // The file starts without the tracker's section, so the save has to create the section as
        // well as the setting.
        if (!attach(dir.file("product.ini"), "Software\\Corvane Corp", "[Corvane]\nX=1\n")) return 10;
        trktest::PrefEnvT env;
        TrkUnixPreferencesC prefs;
        prefs.AddValue(TrkPreferencesC::c_Generation, u8("3"), 1);
        if (prefs.SaveGeneration() != 0) return 11;
        // Read back inside the child straight after the save, so the value must have reached the
        // file by the time SaveGeneration returns.
        const std::string ini = cmntest::readFile(dir.file("product.ini"));
        const size_t section = ini.find("[Corvane\\Tracker\\CurrentVersion]");
        // The search starts at the section's header, so a Generation further up would not count.
        // The line breaks on both sides make it a whole line: neither "OldGeneration=3" nor
        // "Generation=30" would match.
        return section != std::string::npos && ini.find("\nGeneration=3\n", section) != std::string::npos ? 0 : 12;
    });
    EXPECT_TRUE(child.m_exited);
    EXPECT_EQ(0, child.m_code) << cmntest::readFile(dir.file("product.ini"));
}

}  // namespace
