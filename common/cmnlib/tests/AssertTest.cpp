// assertFatal and Fatal under each environment setting, each in a forked child.
#include "common/cmnlib/assert.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <signal.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A fresh directory that is the child's current directory (assert.log goes there).
class TempDirT {
 public:
  TempDirT() {
    char tmpl[] = "/tmp/cmn_assert_XXXXXX";
    m_path = mkdtemp(tmpl);
  }
  ~TempDirT() { std::filesystem::remove_all(m_path); }
  const std::string& path() const { return m_path; }

 private:
  std::string m_path;
};

std::string readFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

struct ChildResultT {
  bool m_exited;
  int m_code;  // exit code, or signal number when not exited
};

// Runs body in a child whose environment holds only the named variables (with
// value "1", or "" for ASSERT_DEBUG_EMPTY), current directory dir, stdout and
// stderr to the files of those names there.
template <typename BodyT>
ChildResultT runChild(const std::string& dir, const std::string& env, BodyT body) {
  pid_t pid = fork();
  if (pid == 0) {
    unsetenv("ASSERT_CONTINUE");
    unsetenv("ASSERT_DEBUG");
    unsetenv("COREDUMP");
    std::stringstream names(env);
    std::string name;
    while (names >> name) {
      if (name == "ASSERT_DEBUG_EMPTY")
        setenv("ASSERT_DEBUG", "", 1);
      else
        setenv(name.c_str(), "1", 1);
    }
    if (chdir(dir.c_str()) != 0) _exit(99);
    int out = open("stdout", O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int err = open("stderr", O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) _exit(98);
    // Sanitizer reports of an aborting child would only clutter stderr.
    setenv("ASAN_OPTIONS", "handle_abort=0", 1);
    _exit(body());
  }
  int status = 0;
  waitpid(pid, &status, 0);
  if (WIFEXITED(status)) return {true, WEXITSTATUS(status)};
  return {false, WIFSIGNALED(status) ? WTERMSIG(status) : -1};
}

const char c_expectedLog[] =
    "\nAssertion (x > 0) failed file src/a.cpp line 42\n"
    "Break on assertFatal() in cmnlib to debug\n";
const char c_expectedStderr[] =
    "Assertion (x > 0) failed file src/a.cpp line 42\n"
    "Break on assertFatal() in cmnlib to debug\n\n";

struct AssertCaseT {
  const char* m_env;
  bool m_exited;  // else killed by SIGABRT
  int m_code;     // exit code when exited
  bool m_stderrMessage;
};

TEST(AssertFatalTest, EnvironmentDecidesTheEnd) {
  const AssertCaseT cases[] = {
      {"ASSERT_CONTINUE", true, 0, false},
      {"ASSERT_DEBUG", false, 0, false},
      {"ASSERT_DEBUG_EMPTY", false, 0, false},
      {"ASSERT_DEBUG ASSERT_CONTINUE", false, 0, false},
      {"", true, 1, true},
      {"COREDUMP", false, 0, true},
  };
  for (const AssertCaseT& c : cases) {
    SCOPED_TRACE(c.m_env);
    TempDirT dir;
    ChildResultT result = runChild(dir.path(), c.m_env, [] {
      // 7 tells a returning assertion from one that ended the process.
      return assertFatal("x > 0", "src/a.cpp", 42) == 0 ? 7 : 8;
    });
    EXPECT_EQ(c.m_exited, result.m_exited);
    if (c.m_exited)
      EXPECT_EQ(c.m_code == 0 ? 7 : c.m_code, result.m_code);
    else
      EXPECT_EQ(SIGABRT, result.m_code);
    EXPECT_EQ(c_expectedLog, readFile(dir.path() + "/assert.log"));
    EXPECT_EQ(c.m_stderrMessage ? c_expectedStderr : "", readFile(dir.path() + "/stderr"));
  }
}

TEST(AssertFatalTest, ContinueAppendsEachAssertion) {
  TempDirT dir;
  ChildResultT result = runChild(dir.path(), "ASSERT_CONTINUE", [] {
    assertFatal("x > 0", "src/a.cpp", 42);
    return CMN_ASSERT_MSG(false, "x > 0") == 0 ? 7 : 8;
  });
  EXPECT_TRUE(result.m_exited);
  EXPECT_EQ(7, result.m_code);
  std::string log = readFile(dir.path() + "/assert.log");
  EXPECT_EQ(0u, log.find(c_expectedLog));
  EXPECT_NE(std::string::npos, log.find("\nAssertion (x > 0) failed file common/cmnlib/tests/"));
}

TEST(AssertFatalTest, EnvironmentIsReadOnce) {
  TempDirT dir;
  ChildResultT result = runChild(dir.path(), "ASSERT_CONTINUE", [] {
    assertFatal("first", "f.cpp", 1);
    unsetenv("ASSERT_CONTINUE");
    return assertFatal("second", "f.cpp", 2) == 0 ? 7 : 8;
  });
  EXPECT_TRUE(result.m_exited);
  EXPECT_EQ(7, result.m_code);
}

TEST(AssertFatalTest, LongExpressionIsCutToTheBuffer) {
  TempDirT dir;
  ChildResultT result = runChild(dir.path(), "ASSERT_CONTINUE", [] {
    std::string expr(5000, 'e');
    return assertFatal(expr.c_str(), "f.cpp", 3) == 0 ? 7 : 8;
  });
  EXPECT_TRUE(result.m_exited);
  EXPECT_EQ(7, result.m_code);
  std::string log = readFile(dir.path() + "/assert.log");
  EXPECT_EQ(1024u, log.size() + 1);
  EXPECT_EQ(0u, log.find("\nAssertion (eeee"));
  EXPECT_EQ('\n', log.back());
}

TEST(AssertFatalTest, LogIsNotFollowedThroughASymlink) {
  TempDirT dir;
  std::string target = dir.path() + "/target";
  ASSERT_EQ(0, symlink(target.c_str(), (dir.path() + "/assert.log").c_str()));
  ChildResultT result = runChild(dir.path(), "ASSERT_CONTINUE", [] {
    return assertFatal("x", "f.cpp", 4) == 0 ? 7 : 8;
  });
  EXPECT_TRUE(result.m_exited);
  EXPECT_EQ(7, result.m_code);
  struct stat st;
  EXPECT_NE(0, lstat(target.c_str(), &st));
}

TEST(AssertFatalTest, LogIsCreatedWithMode0640) {
  TempDirT dir;
  runChild(dir.path(), "ASSERT_CONTINUE", [] {
    umask(0);
    return assertFatal("x", "f.cpp", 5);
  });
  struct stat st;
  ASSERT_EQ(0, stat((dir.path() + "/assert.log").c_str(), &st));
  EXPECT_EQ(0640u, st.st_mode & 0777);
}

TEST(FatalTest, WritesMessageAndExitsWithTheValue) {
  TempDirT dir;
  ChildResultT result = runChild(dir.path(), "", [] {
    printf("pending");
    Fatal(5, "bad %s %d", "thing", 3);
    return 0;
  });
  EXPECT_TRUE(result.m_exited);
  EXPECT_EQ(5, result.m_code);
  EXPECT_EQ("bad thing 3\n", readFile(dir.path() + "/stderr"));
  EXPECT_EQ("pending", readFile(dir.path() + "/stdout"));
}

}  // namespace
