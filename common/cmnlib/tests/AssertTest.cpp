// assertFatal and Fatal under each environment setting, each in a forked child.
#include "common/cmnlib/assert.h"
#include "common/cmnlib/tests/ForkChild.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <string>
#include <utility>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using cmntest::ChildResultT;
using cmntest::TempDirT;
using cmntest::readFile;
using cmntest::runChild;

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

// What someone else may have put at assert.log in the working folder: a
// FIFO does not hang the assertion; a second name of root's file, a link to
// it and another user's file are neither cut nor written. The child's wait
// has a limit.
TEST(AssertFatalTest, PreparedLogsAreLeftAlone) {
  enum PlantT { FIFO, HARD_LINK, SYMLINK, THEIRS };
  const std::pair<PlantT, const char*> plants[] = {
      {FIFO, "a FIFO"}, {HARD_LINK, "a second name of root's file"}, {SYMLINK, "a link to root's file"},
      {THEIRS, "uid 65534's file"}};
  for (const auto& plant : plants) {
    SCOPED_TRACE(plant.second);
    if (plant.first == THEIRS && geteuid() != 0) continue;  // only root can give a file away
    TempDirT dir;
    const std::string log = dir.path() + "/assert.log";
    const std::string victim = dir.path() + "/victim";
    ASSERT_TRUE(cmntest::writeFile(victim, "keep\n"));
    if (plant.first == FIFO) {
      ASSERT_EQ(0, mkfifo(log.c_str(), 0666));
    } else if (plant.first == HARD_LINK) {
      ASSERT_EQ(0, link(victim.c_str(), log.c_str()));
    } else if (plant.first == SYMLINK) {
      ASSERT_EQ(0, symlink(victim.c_str(), log.c_str()));
    } else {
      ASSERT_TRUE(cmntest::writeFile(log, "theirs\n"));
      ASSERT_EQ(0, chown(log.c_str(), 65534, 65534));
      ASSERT_EQ(0, chmod(log.c_str(), 0666));
    }
    const ChildResultT result =
        runChild(dir.path(), "ASSERT_CONTINUE", [] { return assertFatal("x", "f.cpp", 4) == 0 ? 7 : 8; });
    EXPECT_TRUE(result.m_exited);
    EXPECT_EQ(7, result.m_code);
    EXPECT_EQ("keep\n", readFile(victim));
    if (plant.first == THEIRS) {
      EXPECT_EQ("theirs\n", readFile(log));
    }
  }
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
