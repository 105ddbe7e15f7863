// What a child starts with: environment, ignored signals, descriptors,
// working directory, process group and file redirections.
#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <sstream>

#include "common/cmnlib/tests/ForkChild.h"
#include "common/process/tests/ProcessTestUtil.h"

using proctest::helperCommand;
using proctest::run;
using proctest::RunT;
using proctest::s;

namespace {

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) out.push_back(line);
    return out;
}

bool has(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

StringArrayC entries(const std::vector<std::string>& list) {
    StringArrayC out;
    for (const std::string& e : list) out.add(s(e));
    return out;
}

// The caller's environment holds what a shell of another user would hand
// a root run (sudo -E, su -m): loader and locale paths, a temporary folder,
// tool settings and that user's HOME.
class ProcessEnvTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const auto& v : c_callers) {
            const char* had = getenv(v.first);
            m_saved.emplace_back(v.first, had != nullptr ? std::make_unique<std::string>(had) : nullptr);
            setenv(v.first, v.second, 1);
        }
    }
    void TearDown() override {
        for (const auto& v : m_saved) {
            if (v.second != nullptr) {
                setenv(v.first, v.second->c_str(), 1);
            } else {
                unsetenv(v.first);
            }
        }
    }
    const std::vector<std::pair<const char*, const char*>> c_callers = {
        {"PROC_TEST_INHERITED", "kept"},
        {"PROC_TEST_DB_PASSWORD", "hunter2"},
        {"LC_ALL", "de_DE.UTF-8"},
        {"LD_PRELOAD", "/nonexistent/proc-test-preload.so"},
        {"LD_LIBRARY_PATH", "/nonexistent/proc-test-lib"},
        {"LOCPATH", "/nonexistent/proc-test-locale"},
        {"GCONV_PATH", "/nonexistent/proc-test-gconv"},
        {"TMPDIR", "/nonexistent/proc-test-tmp"},
        {"RPM_CONFIGDIR", "/nonexistent/proc-test-rpm"},
        {"HOME", "/nonexistent/proc-test-home"},
        {"PATH", "/nonexistent/proc-test-bin:/usr/bin:/bin"},
    };
    std::vector<std::pair<const char*, std::unique_ptr<std::string>>> m_saved;
};

TEST_F(ProcessEnvTest, AugmentedEnvironment) {
    RunT r = run(helperCommand({"env"}), [](ProcessC& p) {
        p.SetEnvironment(entries({"LANG=C", "LC_ALL=C", "=skipped", "noequals", "EMPTY="}), true);
    });
    ASSERT_EQ(r.m_created, 0);
    std::vector<std::string> env = lines(r.m_out);
    EXPECT_TRUE(has(env, "LANG=C"));
    EXPECT_TRUE(has(env, "LC_ALL=C"));
    EXPECT_FALSE(has(env, "LC_ALL=de_DE.UTF-8"));
    EXPECT_TRUE(has(env, "EMPTY="));
    EXPECT_FALSE(has(env, "PROC_TEST_INHERITED=kept"));
    EXPECT_FALSE(has(env, "=skipped"));
    EXPECT_FALSE(has(env, "noequals"));
    EXPECT_EQ(std::count_if(env.begin(), env.end(),
                            [](const std::string& e) { return e.rfind("LC_ALL=", 0) == 0; }),
              1);
    // Secrets stay with the agent.
    for (const std::string& e : env) {
        EXPECT_EQ(e.find("hunter2"), std::string::npos) << e;
    }
}

TEST_F(ProcessEnvTest, ReplacedEnvironment) {
    RunT r = run(helperCommand({"env"}), [](ProcessC& p) {
        p.SetEnvironment(entries({"ONLY=1", "API_KEY=secret", "odd entry"}), false);
    });
    ASSERT_EQ(r.m_created, 0);
    EXPECT_EQ(lines(r.m_out), (std::vector<std::string>{"ONLY=1", "odd entry"}));
}

// Nothing of the caller's reaches the child: it gets the system PATH, the
// running user's HOME, USER and LOGNAME from the user database and the C
// locale, and exactly that.
TEST_F(ProcessEnvTest, AChildGetsTheFixedEnvironmentOnly) {
    const struct passwd* me = getpwuid(geteuid());
    ASSERT_NE(nullptr, me);
    std::vector<std::string> expected = {"PATH=/usr/sbin:/usr/bin:/sbin:/bin",
                                         std::string("HOME=") + me->pw_dir,
                                         std::string("USER=") + me->pw_name,
                                         std::string("LOGNAME=") + me->pw_name, "LANG=C",
                                         "LC_ALL=C"};
    RunT r = run(helperCommand({"env"}));
    ASSERT_EQ(r.m_created, 0);
    std::vector<std::string> env = lines(r.m_out);
    std::sort(env.begin(), env.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(expected, env);
    // The helper ran: a preload the loader could not find would have said so.
    EXPECT_EQ(std::string::npos, r.m_err.find("proc-test-preload")) << r.m_err;
}

TEST(ProcessSetup, IgnoredSignals) {
    RunT plain = run(helperCommand({"ignored"}));
    RunT masked =
        run(helperCommand({"ignored"}), [](ProcessC& p) { p.SetSignalIgnore(1ul << 12); });
    std::vector<std::string> expected = lines(plain.m_out);
    EXPECT_FALSE(has(expected, "13"));
    expected.push_back("13");
    std::sort(expected.begin(), expected.end());
    std::vector<std::string> got = lines(masked.m_out);
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, expected);
}

// Descriptors the agent holds open, inheritable or not, stay with it.
TEST(ProcessSetup, ChildReceivesOnlyTheStandardStreams) {
    int leaked = open("/dev/null", O_RDONLY);  // deliberately not close-on-exec
    ASSERT_GE(leaked, 0);
    int high = fcntl(leaked, F_DUPFD, 200);
    ASSERT_GE(high, 200);
    RunT r = run(helperCommand({"fds"}));
    close(leaked);
    close(high);
    EXPECT_EQ(r.m_out, "0 1 2\n");
}

TEST(ProcessSetup, ChildLeadsItsOwnGroup) {
    RunT r = run(helperCommand({"leader"}));
    EXPECT_EQ(r.m_out, "leader\n");
}

TEST(ProcessSetup, WorkingDirectory) {
    cmntest::TempDirT dir;
    RunT r = run(proctest::command({"/bin/pwd"}), [&](ProcessC& p) {
        FileNameC name(s(dir.path()));
        p.SetWorkingDirectory(&name);
    });
    EXPECT_EQ(r.m_out, dir.path() + "\n");
    // A directory that cannot be entered is ignored.
    RunT missing = run(proctest::command({"/bin/pwd"}), [&](ProcessC& p) {
        FileNameC name(s(dir.file("missing")));
        p.SetWorkingDirectory(&name);
    });
    EXPECT_EQ(missing.m_created, 0);
    EXPECT_FALSE(missing.m_out.empty());
}

TEST(ProcessSetup, FileRedirection) {
    cmntest::TempDirT dir;
    ASSERT_TRUE(cmntest::writeFile(dir.file("in"), "input text"));
    ASSERT_TRUE(cmntest::writeFile(dir.file("out"), "old contents that are longer"));
    FileNameC in(s(dir.file("in")));
    FileNameC out(s(dir.file("out")));
    FileNameC err(s(dir.file("err")));
    ProcessC process;
    process.SetCommandLine(proctest::command({"/bin/sh", "-c", "cat; echo oops >&2"}));
    ASSERT_EQ(process.RedirectStdIO(&in, &out, &err), 0);
    ASSERT_EQ(process.Create(false), 0);
    ASSERT_EQ(process.Wait(nullptr, nullptr, MillisecondsC(1000)), 0);
    EXPECT_EQ(cmntest::readFile(dir.file("out")), "input text");
    EXPECT_EQ(cmntest::readFile(dir.file("err")), "oops\n");
}

TEST(ProcessSetup, UnopenableFileKeepsThePreviousRedirection) {
    cmntest::TempDirT dir;
    MemoryStreamC out(64);
    ProcessC process;
    process.SetCommandLine(helperCommand({"print", "still here"}));
    ASSERT_EQ(process.StdOut().Redirect(&out), 0);
    FileNameC bad(s(dir.file("no/such/dir")));
    EXPECT_EQ(process.StdOut().Redirect(&bad), 0xE0000002);
    FileNameC none(s(dir.file("also/missing")));
    EXPECT_EQ(process.RedirectStdIO(nullptr, &none, nullptr), 0xE0000002);
    ASSERT_EQ(process.Create(false), 0);
    ASSERT_EQ(process.Wait(nullptr, nullptr, MillisecondsC(1000)), 0);
    EXPECT_EQ(proctest::text(out), "still here\n");
}

TEST(ProcessSetup, DescriptorRedirectionAndStreamInputRefused) {
    ProcessC process;
    EXPECT_EQ(process.StdIn().Redirect(static_cast<InputStreamC*>(nullptr)), 0x80000008);
    EXPECT_EQ(process.RedirectStdIO(5, 6, 7), 0);
    EXPECT_EQ(static_cast<NativeFileDescT>(process.StdErr()), 7);
    EXPECT_EQ(process.StdErr().Default(), 2);
    EXPECT_EQ(process.RedirectStdIO(-1, -1, -1), 0);
    EXPECT_EQ(static_cast<NativeFileDescT>(process.StdIn()), 0);
    EXPECT_EQ(static_cast<NativeFileDescT>(process.StdOut()), 1);
    EXPECT_EQ(static_cast<NativeFileDescT>(process.StdErr()), 2);
}

// Standard error sent where standard output goes, and the two swapped.
TEST(ProcessSetup, StandardStreamsCrossed) {
    cmntest::TempDirT dir;
    FileNameC outName(s(dir.file("out")));
    FileNameC errName(s(dir.file("err")));
    ProcessC process;
    process.SetCommandLine(proctest::command({"/bin/sh", "-c", "echo to-out; echo to-err >&2"}));
    ASSERT_EQ(process.StdOut().Redirect(&outName), 0);
    ASSERT_EQ(process.StdErr().Redirect(&errName), 0);
    // Swap: the child's 1 gets the error file, its 2 the output file.
    const NativeFileDescT outFd = process.StdOut().m_File;
    const NativeFileDescT errFd = process.StdErr().m_File;
    process.StdOut().m_Active = errFd;
    process.StdErr().m_Active = outFd;
    ASSERT_EQ(process.Create(false), 0);
    ASSERT_EQ(process.Wait(nullptr, nullptr, MillisecondsC(1000)), 0);
    EXPECT_EQ(cmntest::readFile(dir.file("out")), "to-err\n");
    EXPECT_EQ(cmntest::readFile(dir.file("err")), "to-out\n");
}

// Started with descriptors 0 and 2 closed, the agent still connects the
// child correctly and still hears of exec failures.
TEST(ProcessSetup, ParentWithClosedStandardStreams) {
    cmntest::TempDirT dir;
    cmntest::ChildResultT result = cmntest::runChild(dir.path(), "", [] {
        close(0);
        close(2);
        MemoryStreamC out(64);
        ProcessC process;
        process.SetCommandLine(helperCommand({"print", "ok", "fds"}));
        if (process.StdOut().Redirect(&out) != 0 || process.Create(false) != 0) return 1;
        if (process.Wait(nullptr, nullptr, MillisecondsC(1000)) != 0) return 2;
        if (proctest::text(out) != "ok\n1\n") return 3;
        ProcessC missing;
        missing.SetCommandLine(proctest::command({"/nonexistent/program"}));
        return missing.Create(false) == 0xE0000002 ? 0 : 4;
    });
    EXPECT_TRUE(result.m_exited);
    EXPECT_EQ(result.m_code, 0);
}

// The agent may hold many descriptors: pipes numbered above 1024 are
// still watched correctly.
TEST(ProcessSetup, PipesAboveDescriptor1024) {
    cmntest::TempDirT dir;
    cmntest::ChildResultT result = cmntest::runChild(dir.path(), "", [] {
        struct rlimit limit = {4096, 4096};
        if (setrlimit(RLIMIT_NOFILE, &limit) != 0) return 1;
        int filler = open("/dev/null", O_RDONLY | O_CLOEXEC);
        while (filler >= 0 && filler < 1100) filler = fcntl(filler, F_DUPFD_CLOEXEC, filler + 1);
        if (filler < 1100) return 2;
        MemoryStreamC out(64);
        MemoryStreamC err(64);
        ProcessC process;
        process.SetCommandLine(helperCommand({"out", "70000", "err", "3", "fds"}));
        if (process.StdOut().Redirect(&out) != 0 || process.StdErr().Redirect(&err) != 0) return 3;
        if (process.StdOut().GetParentFDToChild() < 1024) return 4;
        if (process.Create(false) != 0) return 5;
        if (process.Wait(nullptr, nullptr, MillisecondsC(1000)) != 0) return 6;
        if (proctest::text(out) != proctest::pattern(70000) + "0 1 2\n") return 7;
        return proctest::text(err) == "abc" ? 0 : 8;
    });
    EXPECT_TRUE(result.m_exited);
    EXPECT_EQ(result.m_code, 0);
}

}  // namespace
