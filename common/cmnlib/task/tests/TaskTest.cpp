// The task, its preference information and the "-vyrprefs" option.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/cmnlib/task/PrefInfo.h"
#include "common/cmnlib/task/PrefInfoC.h"
#include "common/cmnlib/task/TaskC.h"
#include "common/cmnlib/task/tests/TaskTestUtil.h"

namespace {

using tasktest::ChecksC;
using tasktest::inChild;

struct ArgsCaseT {
    std::vector<std::string> m_in;
    std::vector<std::string> m_out;
    const char* m_path;
};

const ArgsCaseT c_argCases[] = {
    {{"prog", "-vyrprefs", "/a", "x"}, {"prog", "x"}, "/a"},
    {{"prog", "-vyrprefs"}, {"prog", "-vyrprefs"}, nullptr},
    {{"prog", "x", "-vyrprefs"}, {"prog", "x", "-vyrprefs"}, nullptr},
    {{"prog", "x", "-vyrprefs", "/a"}, {"prog", "x"}, "/a"},
    {{"prog", "-vyrprefs", "/a", "-vyrprefs", "/b", "y"}, {"prog", "y"}, "/b"},
    {{"-vyrprefs", "/a"}, {"-vyrprefs", "/a"}, nullptr},  // the program's own name
    {{"prog", "x", "y"}, {"prog", "x", "y"}, nullptr},
    {{"prog"}, {"prog"}, nullptr},
};

TEST(TaskArgsTest, RemovesPrefsPathPairs) {
    for (const ArgsCaseT& c : c_argCases) {
        std::vector<std::string> storage = c.m_in;
        std::vector<char*> argv;
        for (std::string& arg : storage) argv.push_back(&arg[0]);
        argv.push_back(nullptr);
        int argc = static_cast<int>(storage.size());
        const char* path = TakePrefsPathArgs(&argc, argv.data());
        std::vector<std::string> left(argv.begin(), argv.begin() + argc);
        EXPECT_EQ(c.m_out, left);
        EXPECT_EQ(nullptr, argv[argc]);
        EXPECT_STREQ(c.m_path, path);
    }
}

TEST(StripTrailingSlashTest, KeepsTheRoot) {
    const std::pair<const char*, const char*> cases[] = {
        {"/home/u/", "/home/u"},
        {"/home/u", "/home/u"},
        {"/", "/"},
        {"//", "/"},
        {"a//", "a"},
        {"", ""},
        {".", "."},
    };
    for (const auto& c : cases) EXPECT_EQ(c.second, StripTrailingSlash(c.first)) << c.first;
}

// PrefInfoC reads HOME when made; the test restores it.
class PrefInfoTest : public testing::Test {
protected:
    void SetUp() override {
        const char* home = getenv("HOME");
        m_had_home = home != nullptr;
        if (m_had_home) m_home = home;
    }
    void TearDown() override {
        if (m_had_home) {
            setenv("HOME", m_home.c_str(), 1);
        } else {
            unsetenv("HOME");
        }
    }
    static PrefInfoC* make(const char* argv0, const char* family, int version) {
        char* argv[] = {const_cast<char*>(argv0), nullptr};
        return new PrefInfoC(1, argv, family, version);
    }

    bool m_had_home = false;
    std::string m_home;
};

TEST_F(PrefInfoTest, UserPrefsPathComesFromHome) {
    const std::pair<const char*, const char*> cases[] = {
        {nullptr, "."}, {"/home/u/", "/home/u"}, {"/", "/"}, {"/home/u", "/home/u"}};
    for (const auto& c : cases) {
        if (c.first != nullptr) {
            setenv("HOME", c.first, 1);
        } else {
            unsetenv("HOME");
        }
        std::unique_ptr<PrefInfoC> info(make("tool", nullptr, 1));
        EXPECT_STREQ(c.second, info->GetUserPrefsPath()) << (c.first ? c.first : "unset");
        EXPECT_STREQ(c.second, info->GetAppPathA());
    }
}

TEST_F(PrefInfoTest, NamesVersionAndFamily) {
    std::unique_ptr<PrefInfoC> info(make("/usr/bin/tool", "Corvane Fam", 122));
    EXPECT_STREQ("tool", info->GetAppName());
    EXPECT_STREQ("122", info->GetVersionStr());
    EXPECT_STREQ("Corvane Fam", info->GetFamilyName());
    EXPECT_STREQ("corvane fam", info->GetFamilyNameLC());
    std::unique_ptr<PrefInfoC> nameless(make("tool", nullptr, 0));
    EXPECT_STREQ("", nameless->GetFamilyName());

    const std::pair<int, const char*> versions[] = {
        {0, "0"}, {1234567, "1234567"}, {123456789, "1234567"}, {-2147483647 - 1, "-214748"}};
    for (const auto& v : versions) {
        std::unique_ptr<PrefInfoC> numbered(make("tool", nullptr, v.first));
        EXPECT_STREQ(v.second, numbered->GetVersionStr()) << v.first;
    }
}

TEST_F(PrefInfoTest, WorkingDirectoryAtCreation) {
    char* saved = getcwd(nullptr, 0);
    ASSERT_EQ(0, chdir("/"));
    std::unique_ptr<PrefInfoC> root(make("tool", nullptr, 1));
    EXPECT_STREQ("/", root->GetPWDPath());
    ASSERT_EQ(0, chdir("/tmp"));
    EXPECT_STREQ("/", root->GetPWDPath());  // taken once
    std::unique_ptr<PrefInfoC> tmp(make("tool", nullptr, 1));
    char* here = getcwd(nullptr, 0);
    EXPECT_STREQ(here, tmp->GetPWDPath());
    free(here);
    ASSERT_EQ(0, chdir(saved));
    free(saved);
}

TEST(TaskTest, ProgramWithoutTaskInitialisationAnswersNone) {
    EXPECT_EQ("", inChild([](ChecksC& c) {
                  c.eq(0, TaskC::num_task, "no task before the first use");
                  c.text(nullptr, GetAppName(), "GetAppName");
                  c.text(nullptr, GetErrAppName(), "GetErrAppName");
                  c.text(nullptr, GetUserPrefsPath(), "GetUserPrefsPath");
                  c.text(nullptr, GetAppPath(), "GetAppPath");
                  c.text(nullptr, GetPWDPath(), "GetPWDPath");
                  c.text(nullptr, GetVersionStr(), "GetVersionStr");
                  c.text(nullptr, GetFamilyName(), "GetFamilyName");
                  c.text(nullptr, GetFamilyNameLC(), "GetFamilyNameLC");
                  c.eq(1, TaskC::num_task, "the first use made the task");
                  TaskC* task = TaskC::CurrentTask();
                  c.ok(task == TaskC::CurrentTask(), "one task");
                  c.ok(task->GetPrefs() == nullptr && task->GetPrefInfo() == nullptr,
                       "nothing set up");
                  c.eq(static_cast<long>(getpid()), task->task_id, "the id is the process id");
                  c.ok(task->osvers_p != nullptr, "operating-system record made");
              }));
}

BooleanT s_partsSeen[3];
BooleanT recordPart0(TaskC* task) { return s_partsSeen[0] = task == TaskC::CurrentTask(); }
BooleanT failPart1(TaskC*) {
    s_partsSeen[1] = true;
    return false;
}
BooleanT recordPart2(TaskC*) { return s_partsSeen[2] = true; }

TEST(TaskTest, InitialiseFillsTheTaskAndRunsItsParts) {
    EXPECT_EQ("", inChild([](ChecksC& c) {
                  tasktest::TempDirT home;
                  setenv("HOME", home.path().c_str(), 1);
                  std::string arg0 = "/usr/bin/tool";
                  std::string option = "-vyrprefs";
                  std::string path = home.path() + "/custom.rc";
                  std::string arg = "x";
                  char* argv[] = {&arg0[0], &option[0], &path[0], &arg[0], nullptr};
                  int argc = 4;
                  InitTaskPartT parts[] = {recordPart0, recordPart2};
                  TaskC* task = TaskC::Initialise(&argc, argv, "Fam", 122, parts, 2);
                  c.ok(task != nullptr && task == TaskC::CurrentTask(), "the task is returned");
                  c.eq(2, argc, "argument count");
                  c.text("x", argv[1], "remaining argument");
                  c.ok(s_partsSeen[0] && s_partsSeen[2], "both parts ran");
                  c.text("tool", GetAppName(), "GetAppName");
                  c.text("tool", GetErrAppName(), "GetErrAppName");
                  c.text(home.path().c_str(), GetUserPrefsPath(), "GetUserPrefsPath");
                  c.text("122", GetVersionStr(), "GetVersionStr");
                  c.text("Fam", GetFamilyName(), "GetFamilyName");
                  c.text("fam", GetFamilyNameLC(), "GetFamilyNameLC");
                  c.ok(task->GetPrefs() != nullptr, "a preference chain");

                  // Again: the information stays, failing parts give null.
                  NPrefsC* chain = task->GetPrefs();
                  char* again[] = {&arg0[0], nullptr};
                  int one = 1;
                  InitTaskPartT failing[] = {failPart1, recordPart0};
                  s_partsSeen[0] = false;
                  c.ok(TaskC::Initialise(&one, again, "Other", 1, failing, 2) == nullptr,
                       "a part failed");
                  c.ok(s_partsSeen[1] && !s_partsSeen[0], "the parts after a failure do not run");
                  c.text("122", GetVersionStr(), "the information is kept");
                  c.ok(task->GetPrefs() == chain, "no new chain without a path");
              }));
}

TEST(TaskTest, TasksListMostRecentFirst) {
    EXPECT_EQ("", inChild([](ChecksC& c) {
                  TaskC* first = TaskC::CurrentTask();
                  TaskC* second = new TaskC;
                  c.eq(2, TaskC::num_task, "two tasks");
                  c.ok(TaskC::FindCurrentTask() == second && TaskC::CurrentTask() == second,
                       "the newest is current");
                  delete second;
                  c.eq(1, TaskC::num_task, "one left");
                  c.ok(TaskC::CurrentTask() == first, "the first again");
              }));
}

TEST(WindowsPathTest, DefaultsAndJoinsSystem) {
    EXPECT_EQ("", inChild([](ChecksC& c) {
                  unsetenv("windir");
                  c.text("C:\\WINDOWS", GetWindowsPath(), "windows directory");
                  c.text("C:\\WINDOWS/SYSTEM", GetWindowsSystemPath(), "system directory");
                  setenv("windir", "D:\\W", 1);
                  c.text("C:\\WINDOWS", GetWindowsPath(), "made once");
              }));
    EXPECT_EQ("", inChild([](ChecksC& c) {
                  setenv("windir", "/w/", 1);
                  c.text("/w/", GetWindowsPath(), "from windir");
                  c.text("/w/SYSTEM", GetWindowsSystemPath(), "joined");
              }));
}

}  // namespace
