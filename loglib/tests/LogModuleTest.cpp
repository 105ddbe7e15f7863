// Loadable logging modules: the test module records every call; modules
// named by a path load only from files and folders that nobody but root or
// the running user can write.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "loglib/tests/LogTestSupport.h"

namespace {

using namespace logtest;

const ErrorT c_text = 0xE0010001;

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
    const std::vector<std::string> got = runModule(dir, LOG_TEST_MODULE);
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
    std::vector<std::string> got = runModule(dir, LOG_TEST_MODULE, "P");
    ASSERT_EQ(4u, got.size());
    EXPECT_EQ(0u, got[2].find("log 1 1 2 [at P2] P2"));
    got = runModule(dir, LOG_TEST_MODULE, "null");
    EXPECT_EQ((std::vector<std::string>{"init", "level G0", "fini"}), got) << "null selects nothing";
}

TEST(LogModuleTest, ModuleBesideTheFileLogger) {
    TestDirT dir;
    setenv("LOG_TEST_MODULE_OUT", dir.file("module.out").c_str(), 1);
    {
        LogEnvT env({{"LogModules", std::string("default;") + LOG_TEST_MODULE + ";" + LOG_TEST_MODULE},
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

TEST(LogModuleTest, PathsThatMayNotBeLoaded) {
    TestDirT dir;
    const std::string copy = dir.file("mod.so");
    std::filesystem::copy_file(LOG_TEST_MODULE, copy);
    ASSERT_EQ(0, chmod(copy.c_str(), 0644));
    ASSERT_EQ(0, symlink(copy.c_str(), dir.file("link.so").c_str()));
    ASSERT_EQ(0, mkdir(dir.file("shared").c_str(), 0755));
    std::filesystem::copy_file(LOG_TEST_MODULE, dir.file("shared/mod.so"));
    ASSERT_EQ(0, chmod(dir.file("shared/mod.so").c_str(), 0644));

    EXPECT_FALSE(runModule(dir, copy).empty()) << "an own file in an own folder";
    EXPECT_FALSE(runModule(dir, dir.file("link.so")).empty()) << "a link to such a file";
    EXPECT_TRUE(runModule(dir, "./mod.so").empty()) << "a relative path";

    ASSERT_EQ(0, chmod(copy.c_str(), 0664));
    EXPECT_TRUE(runModule(dir, copy).empty()) << "group-writable";
    EXPECT_TRUE(runModule(dir, dir.file("link.so")).empty()) << "a link to a group-writable file";
    ASSERT_EQ(0, chmod(copy.c_str(), 0644));

    ASSERT_EQ(0, chmod(dir.file("shared").c_str(), 0777));
    EXPECT_TRUE(runModule(dir, dir.file("shared/mod.so")).empty()) << "in a folder others may write";
    ASSERT_EQ(0, chmod(dir.file("shared").c_str(), 0755));

    if (geteuid() == 0) {
        ASSERT_EQ(0, chown(copy.c_str(), 65534, 65534));
        EXPECT_TRUE(runModule(dir, copy).empty()) << "another user's file";
    }
}

}  // namespace
