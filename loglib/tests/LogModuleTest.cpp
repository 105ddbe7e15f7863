// test-unit: alone (file-local names shared with other tests)
// Loadable logging modules: the test module records every call; modules
// named by a path load only from files and folders that nobody but root or
// the running user can write.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "common/testsupport/AsNobody.h"
#include "common/testsupport/LibraryFolderCopy.h"
#include "common/testsupport/LoadedAs.h"
#include "loglib/tests/LogTestSupport.h"

namespace {

using namespace logtest;

const ErrorT c_text = 0xE0010001;

// A copy of the test module at p_Path, mode p_Mode, its folder made.
void module(const std::string& p_Path, mode_t p_Mode = 0644) {
    std::filesystem::create_directories(std::filesystem::path(p_Path).parent_path());
    std::filesystem::copy_file(LOG_TEST_MODULE, p_Path);
    chmod(p_Path.c_str(), p_Mode);
}

// The test module copied into the test folder, whose folders pass the
// loader's checks wherever the build tree lies (a folder of another user's).
std::string ownModule(const TestDirT& p_Dir) {
    const std::string path = p_Dir.file("own/module.so");
    module(path);
    return path;
}

// The module's record of a run that logs p_Text at G0 and P2.
std::vector<std::string> runModule(const TestDirT& p_Dir, const std::string& p_Modules,
                                   const char* p_Preferred = nullptr) {
    const std::string out = p_Dir.file("module.out");
    unlink(out.c_str());
    setenv("LOG_TEST_MODULE_OUT", out.c_str(), 1);
    if (p_Preferred != nullptr) {
        setenv("LOG_TEST_MODULE_LEVEL", p_Preferred, 1);
    } else {
        unsetenv("LOG_TEST_MODULE_LEVEL");
    }
    {
        LogEnvT env({{"LogModules", p_Modules}, {"LogLevel", "G0"}, {"LogFlags", "0"}});
        log_LogManagerI& log = log_LogManagerC::Instance();
        log.Log('G', 0, c_text, c_recText, "see ftp://u:pw@h/d");
        log.Log('P', 2, c_text, c_recText, "at P2");
        log.Log('G', 0, 3, 4, "\001\001w\001%1$s", "");
    }
    unsetenv("LOG_TEST_MODULE_OUT");
    unsetenv("LOG_TEST_MODULE_LEVEL");
    return lines(out);
}

TEST(LogModuleTest, EveryCallInOrder) {
    TestDirT dir;
    const std::vector<std::string> got = runModule(dir, ownModule(dir));
    const std::vector<std::string> want = {
        "init",
        "level G0",
        "log 1 1 2 [see ftp://u@h/d] G0 orig=[%1$s] arg=[see ftp://u:pw@h/d] time=1",
        "log 3 4 3 [(null)] G0 orig=[%1$s] arg=[] time=1",
        "fini",
    };
    EXPECT_EQ(want, got);
}

TEST(LogModuleTest, PreferredLevels) {
    TestDirT dir;
    const std::string own = ownModule(dir);
    std::vector<std::string> got = runModule(dir, own, "P");
    ASSERT_EQ(4u, got.size());
    EXPECT_EQ(0u, got[2].find("log 1 1 2 [at P2] P2"));
    got = runModule(dir, own, "null");
    EXPECT_EQ((std::vector<std::string>{"init", "level G0", "fini"}), got) << "null selects nothing";
}

TEST(LogModuleTest, ModuleBesideTheFileLogger) {
    TestDirT dir;
    const std::string own = ownModule(dir);
    setenv("LOG_TEST_MODULE_OUT", dir.file("module.out").c_str(), 1);
    {
        LogEnvT env({{"LogModules", "default;" + own + ";" + own},
                     {"LogFile", dir.file("a.log")}, {"LogLevel", "A-z"}});
        log_LogManagerC::Instance().Log('G', 0, c_text, c_recText, "both");
    }
    unsetenv("LOG_TEST_MODULE_OUT");
    EXPECT_EQ(1u, lines(dir.file("a.log")).size());
    size_t logged = 0;
    for (const std::string& line : lines(dir.file("module.out"))) {
        logged += line.find("log ") == 0 ? 1 : 0;
    }
    EXPECT_EQ(1u, logged) << "the repeated module was refused";
}

// Whether the module named p_Module was loaded beside the file logger, and
// what that logger wrote.
struct TriedT {
    bool loaded;
    std::string log;
};
TriedT tryModule(const TestDirT& p_Dir, const std::string& p_Module) {
    const std::string out = p_Dir.file("module.out");
    unlink(out.c_str());
    unlink(p_Dir.file("a.log").c_str());
    setenv("LOG_TEST_MODULE_OUT", out.c_str(), 1);
    {
        LogEnvT env({{"LogModules", "default;" + p_Module}, {"LogFile", p_Dir.file("a.log")},
                     {"LogLevel", "A-z"}, {"LogFlags", "0"}});
        log_LogManagerC::Instance().Log('G', 0, c_text, c_recText, "after the start");
    }
    unsetenv("LOG_TEST_MODULE_OUT");
    return {!lines(out).empty(), readFile(p_Dir.file("a.log"))};
}


// How a case names its module.
enum NamedE { FILE_ITSELF, A_LINK, RELATIVE, MISSING, FOREIGN_FILE, FOREIGN_FOLDER, FOREIGN_LINK };

// Each case makes the folder "m" of a fresh test folder with a copy of the
// module and names it; the reason is empty where it loads, else the end of
// the warning, with "{m}" for the folder's path.
struct PathCaseT {
    const char* what;
    mode_t file;
    mode_t folder;
    NamedE named;
    const char* reason;
};

const PathCaseT c_pathCases[] = {
    {"an own file in an own folder", 0644, 0755, FILE_ITSELF, ""},
    {"a private folder", 0644, 0700, FILE_ITSELF, ""},
    {"a sticky folder others may write", 0644, 01777, FILE_ITSELF, ""},
    {"a link to an own file", 0644, 0755, A_LINK, ""},
    {"a relative path", 0644, 0755, RELATIVE, "'./mod.so' is not an absolute path"},
    {"a missing file", 0644, 0755, MISSING,
     "file '{m}/none.so' cannot be found: No such file or directory"},
    {"a group-writable file", 0664, 0755, FILE_ITSELF,
     "file '{m}/mod.so' is writable by its group"},
    {"a file others may write", 0646, 0755, FILE_ITSELF, "file '{m}/mod.so' is writable by others"},
    {"a link to a group-writable file", 0664, 0755, A_LINK,
     "file '{m}/mod.so' (the target of '{m}/link.so') is writable by its group"},
    {"a group-writable folder", 0644, 0775, FILE_ITSELF, "folder '{m}' is writable by its group"},
    {"a folder others may write, without the sticky bit", 0644, 0777, FILE_ITSELF,
     "folder '{m}' is writable by its group and by others"},
    {"another user's file", 0644, 0755, FOREIGN_FILE, "file '{m}/mod.so' is owned by uid 65534"},
    {"another user's folder", 0644, 0755, FOREIGN_FOLDER, "folder '{m}' is owned by uid 65534"},
    // The link could lead elsewhere by the time the module is loaded.
    {"another user's link to an own file, in a sticky folder", 0644, 01777, FOREIGN_LINK,
     "link '{m}/link.so' is owned by uid 65534 (on the way to '{m}/link.so')"},
};

// Arranges the folder m for p_Case; the name to load.
std::string arrange(const PathCaseT& p_Case, const std::string& m) {
    module(m + "/mod.so", p_Case.file);
    chmod(m.c_str(), p_Case.folder);
    switch (p_Case.named) {
        case A_LINK:
            (void)!symlink((m + "/mod.so").c_str(), (m + "/link.so").c_str());
            return m + "/link.so";
        case RELATIVE: return "./mod.so";
        case MISSING: return m + "/none.so";
        case FOREIGN_FILE: (void)!chown((m + "/mod.so").c_str(), 65534, 65534); break;
        case FOREIGN_FOLDER: (void)!chown(m.c_str(), 65534, 65534); break;
        case FOREIGN_LINK:
            chmod(std::filesystem::path(m).parent_path().c_str(), 0755);  // 65534 may pass through
            (void)testsupport::symlinkAsNobody(m + "/mod.so", m + "/link.so");
            return m + "/link.so";
        case FILE_ITSELF: break;
    }
    return m + "/mod.so";
}

TEST(LogModuleTest, PathsThatMayNotBeLoaded) {
    for (const PathCaseT& c : c_pathCases) {
        if ((c.named == FOREIGN_FILE || c.named == FOREIGN_FOLDER || c.named == FOREIGN_LINK) &&
            geteuid() != 0) {
            continue;  // only root can give a file away
        }
        TestDirT dir;
        const std::string m = dir.file("m");
        const std::string name = arrange(c, m);
        const TriedT got = tryModule(dir, name);
        std::string reason = c.reason;
        for (size_t at; (at = reason.find("{m}")) != std::string::npos;) reason.replace(at, 3, m);
        const std::string warning = "WARNING: Logging module '" + name + "' not loaded: ";
        EXPECT_EQ(reason.empty(), got.loaded) << c.what << "\n" << got.log;
        if (reason.empty()) {
            EXPECT_EQ(std::string::npos, got.log.find("WARNING")) << c.what << "\n" << got.log;
        } else {
            EXPECT_NE(std::string::npos, got.log.find(warning + reason + "\n")) << c.what << "\n" << got.log;
        }
        // The file logger goes on either way.
        EXPECT_NE(std::string::npos, got.log.find("after the start")) << c.what;
    }
}

// A module that the loader cannot load is named with the loader's words:
// one that finds the library beside it through $ORIGIN, which names
// /proc/self/fd for a module loaded through its descriptor; a bare name the
// loader's search path does not hold. One whose RUNPATH names another
// user's folder is refused before it is loaded.
TEST(LogModuleTest, AModuleThatDoesNotLoadIsNamedWithTheReason) {
    TestDirT dir;
    const std::string m = dir.file("m");
    std::filesystem::create_directories(m);
    const std::string dep = std::filesystem::path(FILE_TEST_DEP).filename().string();
    std::filesystem::copy_file(FILE_TEST_DEP, m + "/" + dep);
    ASSERT_TRUE(testsupport::copyNamingFolders(FILE_TEST_RUNPATH_MODULE, m + "/origin.so", "$ORIGIN"));
    std::vector<std::pair<std::string, std::string>> cases = {
        {m + "/origin.so", dep + ": cannot open shared object file: No such file or directory"},
        {"liblog-test-no-such-module.so",
         "liblog-test-no-such-module.so: cannot open shared object file: No such file or directory"},
    };
    if (geteuid() == 0) {
        chmod(dir.path().c_str(), 0755);
        std::filesystem::create_directories(dir.file("theirs"));
        ASSERT_EQ(0, chown(dir.file("theirs").c_str(), 65534, 65534));
        ASSERT_TRUE(
            testsupport::copyNamingFolders(FILE_TEST_RUNPATH_MODULE, m + "/theirs.so", dir.file("theirs")));
        cases.push_back({m + "/theirs.so", "file '" + m + "/theirs.so' names the library folder '" +
                                               dir.file("theirs") + "' (RUNPATH or RPATH): folder '" +
                                               dir.file("theirs") + "' is owned by uid 65534"});
    }
    for (const auto& c : cases) {
        const TriedT got = tryModule(dir, c.first);
        EXPECT_FALSE(got.loaded) << c.first;
        const std::string warning = "WARNING: Logging module '" + c.first + "' not loaded: ";
        EXPECT_NE(std::string::npos, got.log.find(warning + c.second + "\n")) << got.log;
        EXPECT_NE(std::string::npos, got.log.find("after the start")) << got.log;
    }
}

// What is loaded is the file that was judged: the loader opened the
// descriptor of the judgement, never the name again.
TEST(LogModuleTest, AModuleIsLoadedThroughTheDescriptorItWasJudgedBy) {
    TestDirT dir;
    const std::string own = ownModule(dir);
    setenv("LOG_TEST_MODULE_OUT", dir.file("module.out").c_str(), 1);
    std::vector<std::string> names;
    {
        LogEnvT env({{"LogModules", own}, {"LogLevel", "G0"}, {"LogFlags", "0"}});
        log_LogManagerC::Instance().Log('G', 0, c_text, c_recText, "loaded");
        names = testsupport::loadedAs(own);
    }
    unsetenv("LOG_TEST_MODULE_OUT");
    EXPECT_EQ(std::vector<std::string>{"descriptor"}, names);
    EXPECT_TRUE(testsupport::loadedAs(own).empty()) << "unloaded with its logger";
}

TEST(LogModuleTest, APrivateFolderBelowTmpLoads) {
    if (testRoot() != "/tmp") GTEST_SKIP() << "/tmp is mounted noexec: no module can load from there";
    TestDirT dir;
    ASSERT_EQ(0u, dir.path().rfind("/tmp/", 0));
    ASSERT_EQ(0, chmod(dir.path().c_str(), 0700));
    module(dir.file("mod.so"));
    const TriedT got = tryModule(dir, dir.file("mod.so"));
    EXPECT_TRUE(got.loaded) << got.log;
    EXPECT_EQ(std::string::npos, got.log.find("WARNING")) << got.log;
}

}  // namespace
