// LatchC and CountingLatchC: exclusion, recursion and the broken invariants.
#include "common/ipc/CountingLatchC.h"
#include "common/ipc/LatchC.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "common/cmnlib/tests/ForkChild.h"

namespace {

using cmntest::ChildResultT;
using cmntest::TempDirT;
using cmntest::readFile;
using cmntest::runChild;

// ThreadSanitizer ends a process that unlocks a mutex it does not hold,
// which is the misuse these tests provoke on purpose.
#if defined(__SANITIZE_THREAD__)
#define SKIP_MUTEX_MISUSE_UNDER_TSAN() GTEST_SKIP() << "ThreadSanitizer reports the misuse itself"
#else
#define SKIP_MUTEX_MISUSE_UNDER_TSAN() static_cast<void>(0)
#endif

// Whether another thread could take the mutex right now.
bool takenByAnotherThread(pthread_mutex_t* mutex) {
  int retcode = -1;
  std::thread other([&] {
    retcode = pthread_mutex_trylock(mutex);
    if (retcode == 0) pthread_mutex_unlock(mutex);
  });
  other.join();
  return retcode == 0;
}

TEST(LatchTest, ExcludesOtherThreads) {
  LatchC latch;
  EXPECT_TRUE(LatchC::class_initialized.load());
  long counter = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 10000; ++i) {
        latch.enter();
        ++counter;
        latch.leave();
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(40000, counter);

  latch.enter();
  EXPECT_FALSE(takenByAnotherThread(&latch.mutex));
  latch.leave();
  EXPECT_TRUE(takenByAnotherThread(&latch.mutex));
}

struct BrokenLatchCaseT {
  const char* m_name;
  int (*m_body)();
  const char* m_expr;
};

int enterTwice() {
  LatchC latch;
  latch.enter();
  latch.enter();
  return 0;
}

int leaveHeldByAnother() {
  LatchC latch;
  latch.enter();
  std::thread other([&] { latch.leave(); });
  other.join();
  return 0;
}

int leaveUnheld() {
  LatchC latch;
  latch.leave();
  return 0;
}

TEST(LatchTest, BrokenUseEndsTheProcess) {
  SKIP_MUTEX_MISUSE_UNDER_TSAN();
  const BrokenLatchCaseT cases[] = {
      {"enter twice", enterTwice, "retcode != EDEADLK"},
      {"leave held by another thread", leaveHeldByAnother,
       "pthread_mutex_lock(&mutex) == EDEADLK"},
      {"leave unheld", leaveUnheld, "pthread_mutex_lock(&mutex) == EDEADLK"},
  };
  for (const BrokenLatchCaseT& c : cases) {
    SCOPED_TRACE(c.m_name);
    TempDirT dir;
    ChildResultT result = runChild(dir.path(), "", c.m_body);
    EXPECT_TRUE(result.m_exited);
    EXPECT_EQ(1, result.m_code);
    std::string expected =
        std::string("Assertion (") + c.m_expr + ") failed file common/ipc/LatchC.cpp line ";
    EXPECT_EQ(0u, readFile(dir.file("stderr")).find(expected));
  }
}

// A refused leave must not take or give up the latch for its holder.
TEST(LatchTest, RefusedLeaveKeepsTheHolder) {
  SKIP_MUTEX_MISUSE_UNDER_TSAN();
  TempDirT dir;
  ChildResultT result = runChild(dir.path(), "ASSERT_CONTINUE", [] {
    LatchC latch;
    latch.enter();
    std::thread other([&] {
      latch.leave();
      latch.leave();
    });
    other.join();
    if (takenByAnotherThread(&latch.mutex)) return 2;
    latch.leave();
    return takenByAnotherThread(&latch.mutex) ? 0 : 3;
  });
  EXPECT_TRUE(result.m_exited);
  EXPECT_EQ(0, result.m_code);
}

TEST(CountingLatchTest, NeedsAsManyLeavesAsEnters) {
  CountingLatchC latch;
  EXPECT_TRUE(CountingLatchC::class_initialized.load());
  latch.enter();
  latch.enter();
  EXPECT_FALSE(takenByAnotherThread(&latch.mutex));
  latch.leave();
  EXPECT_FALSE(takenByAnotherThread(&latch.mutex));
  latch.leave();
  EXPECT_TRUE(takenByAnotherThread(&latch.mutex));
}

TEST(CountingLatchTest, WaitingThreadGetsItAfterTheLastLeave) {
  CountingLatchC latch;
  latch.enter();
  latch.enter();
  bool got = false;
  std::thread other([&] {
    latch.enter();
    got = true;
    latch.leave();
  });
  latch.leave();
  latch.leave();
  other.join();
  EXPECT_TRUE(got);
}

// Run only inside a fresh copy of this binary (see the next test), where no
// latch has been made yet: latches first made from many threads at once
// share one attribute, made once.
TEST(LatchFreshProcessTest, FirstConstructionFromManyThreads) {
  if (getenv("CMN_LATCH_FRESH_PROCESS") == nullptr) GTEST_SKIP() << "runs in a fresh process";
  ASSERT_FALSE(LatchC::class_initialized.load());
  ASSERT_FALSE(CountingLatchC::class_initialized.load());
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([] {
      CountingLatchC counting;
      LatchC latch;
      latch.enter();
      counting.enter();
      counting.enter();
      counting.leave();
      counting.leave();
      latch.leave();
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_TRUE(LatchC::class_initialized.load());
  EXPECT_TRUE(CountingLatchC::class_initialized.load());
}

TEST(LatchTest, FirstConstructionFromManyThreadsInAFreshProcess) {
  TempDirT dir;
  ChildResultT result = runChild(dir.path(), "", [] {
    setenv("CMN_LATCH_FRESH_PROCESS", "1", 1);
    char filter[] = "--gtest_filter=LatchFreshProcessTest.*";
    char self[] = "/proc/self/exe";
    char* argv[] = {self, filter, nullptr};
    execv(self, argv);
    return 97;
  });
  EXPECT_TRUE(result.m_exited);
  EXPECT_EQ(0, result.m_code) << readFile(dir.file("stdout"));
  EXPECT_NE(std::string::npos, readFile(dir.file("stdout")).find("[  PASSED  ] 1 test"));
}

}  // namespace
