// The plug-in loader over a real folder tree of copies of the test plug-in,
// and the context library's trace flags.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "common/testsupport/AsNobody.h"
#include "common/testsupport/LibraryFolderCopy.h"
#include "common/trclib/TraceC.h"
#include "loglib/tests/LogTestSupport.h"
#include "sxllib/SxlDbgInitialize.h"
#include "sxllib/SxlPluginManagerC.h"

namespace {

using namespace logtest;

// The mode is set by chmod because the umask does not limit it, so 0664 really gives the group
// write access. The copy throws if the target already exists, so each path can be used once per
// folder.
void plugin(const std::string& p_Path, mode_t p_Mode = 0644) {
    std::filesystem::create_directories(std::filesystem::path(p_Path).parent_path());
    std::filesystem::copy_file(SXL_TEST_PLUGIN, p_Path);
    chmod(p_Path.c_str(), p_Mode);
}

struct LoadT {
    bool answer;
    std::vector<std::string> loaded;  // sorted
    std::string log;                  // what the file logger wrote
};

// Runs one load and unload of the folder and collects what the plug-ins and the logger wrote. Both
// files are removed first, so a second load in the same test folder does not count the results of
// the first. The plug-ins learn where to report from SXL_TEST_PLUGIN_OUT.
LoadT load(const TestDirT& p_Out, const std::string& p_Dir) {
    const std::string out = p_Out.file("loaded.txt");
    unlink(out.c_str());
    setenv("SXL_TEST_PLUGIN_OUT", out.c_str(), 1);
    LoadT result;
    const std::string log = p_Out.file("a.log");
    unlink(log.c_str());
    {
        // The log settings and the manager last only for this block; the log is read after both
        // are gone.
        LogEnvT env({{"PluginDirectory", p_Dir}, {"LogModules", "default"}, {"LogFile", log},
                     {"LogLevel", "A-z"}, {"LogFlags", "0"}});
        SxlPluginManagerC manager;
        result.answer = manager.LoadPlugins();
        // The unload is expected to answer false in every case here, also after a load that went
        // well.
        EXPECT_FALSE(manager.UnLoadPlugins());
    }
    unsetenv("SXL_TEST_PLUGIN_OUT");
    result.loaded = lines(out);
    // The order in which a folder lists its files is not fixed, so the names are sorted before
    // they are compared.
    std::sort(result.loaded.begin(), result.loaded.end());
    result.log = readFile(log);
    return result;
}

TEST(PluginLoaderTest, EveryLibraryOfTheTree) {
    TestDirT dir;
    const std::string root = dir.file("plugins");
    plugin(root + "/a.so");
    plugin(root + "/sub/c.so");
    // The near misses: another suffix, upper case, a version after the suffix and, below, a folder
    // with a fitting name. They are passed over without turning the answer to false.
    plugin(root + "/b.txt");
    plugin(root + "/x.SO");
    plugin(root + "/d.so.1");
    std::filesystem::create_directories(root + "/folder.so");
    const LoadT got = load(dir, root);
    EXPECT_TRUE(got.answer);
    // Each through the descriptor it was judged by: the plug-in names the
    // file that descriptor holds, and would add " (by name)" otherwise.
    EXPECT_EQ((std::vector<std::string>{root + "/a.so", root + "/sub/c.so"}), got.loaded);
}

TEST(PluginLoaderTest, FailuresAndRefusals) {
    TestDirT dir;
    const std::string root = dir.file("plugins");
    plugin(root + "/good.so");
    // A copy of the same plug-in as good.so; only the file name makes its initialise entry fail.
    // It still reports itself, so it appears among the loaded ones.
    plugin(root + "/fail.so");
    const LoadT failing = load(dir, root);
    EXPECT_FALSE(failing.answer) << "an initialise entry failed";
    EXPECT_EQ((std::vector<std::string>{root + "/fail.so", root + "/good.so"}), failing.loaded)
        << "the others are still tried";

    // Each refusal names the plug-in found at {r}/p.so and the reason.
    struct RefusalT {
        const char* what;
        void (*arrange)(const std::string& p_Root);
        const char* reason;  // "{r}" stands for the plug-in folder
        bool rootOnly;
    };
    // Each mode breaks one rule alone: against 0644 for a file, 0664 adds only group write and
    // 0646 only write for others; against 0755 for a folder, 0775 and 0757 do the same.
    const RefusalT refusals[] = {
        {"group-writable", [](const std::string& r) { plugin(r + "/p.so", 0664); },
         "file '{r}/p.so' is writable by its group", false},
        {"writable by others", [](const std::string& r) { plugin(r + "/p.so", 0646); },
         "file '{r}/p.so' is writable by others", false},
        {"in a group-writable folder",
         [](const std::string& r) {
             // The copy also creates the folder, so it comes before the change of the folder's
             // mode.
             plugin(r + "/p.so");
             chmod(r.c_str(), 0775);
         },
         "folder '{r}' is writable by its group", false},
        {"in a folder others may write, without the sticky bit",
         [](const std::string& r) {
             plugin(r + "/p.so");
             chmod(r.c_str(), 0757);
         },
         "folder '{r}' is writable by others", false},
        {"a link to a group-writable file",
         [](const std::string& r) {
             // The target lies outside the plug-in folder and the link's own folder is in order,
             // so only the target's mode can cause the refusal.
             plugin(r + "-elsewhere/t.so", 0664);
             std::filesystem::create_directories(r);
             symlink((r + "-elsewhere/t.so").c_str(), (r + "/p.so").c_str());
         },
         "file '{r}-elsewhere/t.so' (the target of '{r}/p.so') is writable by its group", false},
        {"another user's file",
         [](const std::string& r) {
             plugin(r + "/p.so");
             (void)!chown((r + "/p.so").c_str(), 65534, 65534);
         },
         "file '{r}/p.so' is owned by uid 65534", true},
        {"in another user's folder",
         [](const std::string& r) {
             plugin(r + "/p.so");
             (void)!chown(r.c_str(), 65534, 65534);
         },
         "folder '{r}' is owned by uid 65534", true},
        // The link could lead elsewhere by the time the plug-in is loaded.
        {"another user's link to an own plug-in, in a sticky folder",
         [](const std::string& r) {
             plugin(r + "-elsewhere/t.so");
             std::filesystem::create_directories(r);
             // Write access for all lets user 65534 create the link, and the sticky bit keeps the
             // folder itself acceptable, so the refusal must come from the owner of the link.
             chmod(r.c_str(), 01777);
             chmod(std::filesystem::path(r).parent_path().c_str(), 0755);  // 65534 may pass through
             (void)testsupport::symlinkAsNobody(r + "-elsewhere/t.so", r + "/p.so");
         },
         "link '{r}/p.so' is owned by uid 65534 (on the way to '{r}/p.so')", true},
    };
    for (const RefusalT& c : refusals) {
        if (c.rootOnly && geteuid() != 0) continue;  // only root can give a file away
        // A new folder for each case, so modes and owners set by one cannot decide the next.
        TestDirT each;
        const std::string r = each.file("plugins");
        c.arrange(r);
        const LoadT got = load(each, r);
        EXPECT_FALSE(got.answer) << c.what;
        EXPECT_TRUE(got.loaded.empty()) << c.what;
        std::string reason = c.reason;
        // Replaces the three characters of the placeholder until none is left, as some reasons
        // name the folder twice. The search restarts at the front each time, so the folder's own
        // path must not contain the placeholder.
        for (size_t at; (at = reason.find("{r}")) != std::string::npos;) reason.replace(at, 3, r);
        // The newline belongs to the expected text, so nothing may follow the reason on its line.
        const std::string warning = "WARNING: Plug-in '" + r + "/p.so' not loaded: " + reason + "\n";
        EXPECT_NE(std::string::npos, got.log.find(warning)) << c.what << "\n" << got.log;
    }
}

// A plug-in the loader cannot load is named with the loader's words: here
// one that looks for the library it needs through $ORIGIN, which names
// /proc/self/fd for a plug-in loaded through its descriptor.
TEST(PluginLoaderTest, APlugInThatDoesNotLoadIsNamedWithTheLoadersReason) {
    TestDirT dir;
    const std::string r = dir.file("plugins");
    std::filesystem::create_directories(r);
    // The loader names a missing library by its file name alone, so the folder is cut off.
    const std::string dep = std::filesystem::path(FILE_TEST_DEP).filename().string();
    ASSERT_TRUE(testsupport::copyNamingFolders(FILE_TEST_RUNPATH_MODULE, r + "/origin.so", "$ORIGIN"));
    const LoadT got = load(dir, r);
    EXPECT_FALSE(got.answer);
    const std::string warning = "WARNING: Plug-in '" + r + "/origin.so' not loaded: " + dep +
                                ": cannot open shared object file: No such file or directory\n";
    EXPECT_NE(std::string::npos, got.log.find(warning)) << got.log;
}

TEST(PluginLoaderTest, PrivateAndStickyFoldersBelowTmpLoad) {
    if (testRoot() != "/tmp") GTEST_SKIP() << "/tmp is mounted noexec: no plug-in can load from there";
    // The mode goes on the folder above the plug-in folder. With 01777 others may write there, but
    // the sticky bit stops them from replacing what they do not own; 0757 without that bit is
    // refused above.
    for (const mode_t mode : {0700, 01777}) {
        TestDirT dir;
        // Searching backwards from position 0 can match only at the start, so this is a test for
        // the prefix.
        ASSERT_EQ(0u, dir.path().rfind("/tmp/", 0));
        const std::string root = dir.file("plugins");
        plugin(root + "/a.so");
        ASSERT_EQ(0, chmod(dir.path().c_str(), mode));
        const LoadT got = load(dir, root);
        EXPECT_TRUE(got.answer) << std::oct << mode << "\n" << got.log;
        EXPECT_EQ(1u, got.loaded.size()) << std::oct << mode;
        EXPECT_EQ(std::string::npos, got.log.find("WARNING")) << got.log;
    }
}

// The counterpart of the refused links: the link, its target and the folders belong to the user
// running the test, and the target has mode 0644, so lying outside the plug-in folder is no reason
// to refuse it.
TEST(PluginLoaderTest, ALinkToATrustedFileLoads) {
    TestDirT dir;
    const std::string root = dir.file("plugins");
    plugin(dir.file("elsewhere/t.so"));
    std::filesystem::create_directories(root);
    ASSERT_EQ(0, symlink(dir.file("elsewhere/t.so").c_str(), (root + "/p.so").c_str()));
    const LoadT got = load(dir, root);
    EXPECT_TRUE(got.answer);
    EXPECT_EQ(1u, got.loaded.size());
}

TEST(PluginLoaderTest, FoldersThatLoadNothing) {
    TestDirT dir;
    plugin(dir.file("plugins/a.so"));
    const std::string cwd = std::filesystem::current_path();
    // From here the relative paths would lead to the folder with a.so in it, so an empty result
    // shows that they were not followed. The working folder belongs to the whole process and is
    // put back before the last check.
    std::filesystem::current_path(dir.path());
    const std::string relative[] = {"plugins", "", "./plugins"};
    for (const std::string& p : relative) {
        const LoadT got = load(dir, p);
        EXPECT_TRUE(got.answer) << p;
        EXPECT_TRUE(got.loaded.empty()) << "relative or empty: [" << p << "]";
    }
    std::filesystem::current_path(cwd);
    const LoadT missing = load(dir, dir.file("no/such/folder"));
    // A folder that does not exist counts as nothing to load and not as a failure.
    EXPECT_TRUE(missing.answer);
    EXPECT_TRUE(missing.loaded.empty());
}

TEST(SxlDbgInitializeTest, FlagsFromTheEnvironment) {
    setenv("SXSXLTRACE", "X4", 1);
    EXPECT_TRUE(SxlDbgInitialize());
    ASSERT_NE(nullptr, sxlTrcObjP);
    EXPECT_TRUE(sxlTrcObjP->TrcTest('X', 4));
    // The flag switches on exactly level 4 and does not include the levels below it.
    EXPECT_FALSE(sxlTrcObjP->TrcTest('X', 3));
    unsetenv("SXSXLTRACE");
    // An unset variable is no error: the call succeeds and clears the earlier flags, which also
    // leaves tracing off for the tests that follow.
    EXPECT_TRUE(SxlDbgInitialize());
    EXPECT_FALSE(sxlTrcObjP->TrcTest('X', 4));
}

}  // namespace
