// ThreadC and MainThreadC: running, collecting and the registry's queries,
// the error buffer of a thread, yield, and the broken invariants.
#include "common/ipc/ThreadC.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <memory>
#include <mutex>
#include <pthread.h>
#include <set>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "common/cmnlib/tests/ForkChild.h"
#include "common/error/api/ErrBufI.h"
#include "common/error/api/Error.h"
#include "common/ipc/MainThreadC.h"
#include "common/ipc/tests/ThreadTestUtil.h"
#include "common/string/api/Sys8C.h"

namespace {

using cmntest::ChildResultT;
using cmntest::readFile;
using cmntest::runChild;
using cmntest::TempDirT;
using thrtest::FnThreadC;
using thrtest::waitUntil;
using thrtest::zombies;

// A gate that threads wait at until the test opens it.
class GateT {
  public:
    void open() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_open = true;
        m_cond.notify_all();
    }
    void pass() {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_cond.wait(lock, [this] { return m_open; });
    }

  private:
    std::mutex m_mutex;
    std::condition_variable m_cond;
    bool m_open = false;
};

TEST(ThreadTest, RunsJoinsAndKeepsItsErrorBuffer) {
    ThreadC::main();
    const unsigned long before = zombies();
    std::atomic<ThreadC*> seenCurrent{nullptr};
    std::atomic<ErrBufI*> seenBuffer{nullptr};
    FnThreadC* t = new FnThreadC([&] {
        seenCurrent = ThreadC::current();
        seenBuffer = getErrBuf(2);
        Error(0xE0CB0001u, "\x01\x01" "e\x01" "Recorded in the thread");
        return 7;
    });
    EXPECT_EQ(ThreadC::THREAD_STATE_NEW, t->state);
    EXPECT_EQ(0u, t->id());
    t->resume();
    EXPECT_NE(0u, t->id());
    t->join();
    EXPECT_EQ(ThreadC::THREAD_STATE_ENDED, t->state);
    EXPECT_EQ(t, seenCurrent.load());
    ASSERT_NE(nullptr, t->errbuf);
    EXPECT_EQ(seenBuffer.load(), t->errbuf);
    EXPECT_NE(getErrBuf(2), t->errbuf);
    ASSERT_EQ(1u, t->errbuf->count());
    EXPECT_EQ(0xE0CB0001, t->errbuf->get(0)->error());
    EXPECT_EQ(before, zombies());
    // The joined thread has no entry left; deleting it changes no count.
    delete t;
    EXPECT_EQ(before, zombies());
    EXPECT_EQ(nullptr, ThreadC::joinAny());
}

TEST(ThreadTest, JoinAnyWithoutThreadsReturnsAtOnce) {
    ThreadC::main();
    EXPECT_EQ(nullptr, ThreadC::joinAny());
}

TEST(ThreadTest, JoinAnyCollectsEveryEndedThread) {
    ThreadC::main();
    std::set<ThreadC*> started;
    for (int i = 0; i < 2; ++i) {
        ThreadC* t = new FnThreadC([] { return 0; });
        t->resume();
        started.insert(t);
    }
    waitUntil([] { return zombies() == 2; });
    std::set<ThreadC*> collected;
    for (int i = 0; i < 2; ++i) {
        ThreadC* t = ThreadC::joinAny();
        ASSERT_NE(nullptr, t);
        EXPECT_EQ(ThreadC::THREAD_STATE_ENDED, t->state);
        collected.insert(t);
    }
    EXPECT_EQ(started, collected);
    EXPECT_EQ(0u, zombies());
    EXPECT_EQ(nullptr, ThreadC::joinAny());
    for (ThreadC* t : collected) delete t;
    EXPECT_EQ(0u, zombies());
}

TEST(ThreadTest, JoinAnyWaitsForARunningThread) {
    ThreadC::main();
    GateT gate;
    ThreadC* t = new FnThreadC([&] {
        gate.pass();
        return 0;
    });
    t->resume();
    std::thread opener([&] {
        ThreadC::yield(20);
        gate.open();
    });
    EXPECT_EQ(t, ThreadC::joinAny());
    opener.join();
    delete t;
}

TEST(ThreadTest, CurrentIsNullOnForeignThreads) {
    ThreadC* fromStd = reinterpret_cast<ThreadC*>(1);
    std::thread other([&] { fromStd = ThreadC::current(); });
    other.join();
    EXPECT_EQ(nullptr, fromStd);

    ThreadC* fromPosix = reinterpret_cast<ThreadC*>(1);
    pthread_t raw;
    ASSERT_EQ(0, pthread_create(
                     &raw, nullptr,
                     [](void* out) -> void* {
                         *static_cast<ThreadC**>(out) = ThreadC::current();
                         return nullptr;
                     },
                     &fromPosix));
    pthread_join(raw, nullptr);
    EXPECT_EQ(nullptr, fromPosix);
}

TEST(ThreadTest, MainThreadObject) {
    ThreadC* mainThread = ThreadC::main();
    ASSERT_NE(nullptr, mainThread);
    EXPECT_EQ(mainThread, ThreadC::thread_main);
    // The tests run on the thread that first used the class.
    EXPECT_EQ(ThreadC::currentId(), mainThread->id());
    EXPECT_EQ(mainThread, ThreadC::current());
    EXPECT_EQ(ThreadC::THREAD_STATE_RUNNING, mainThread->state);
    EXPECT_EQ(getErrBuf(2), mainThread->errbuf);
    EXPECT_NE(nullptr, dynamic_cast<MainThreadC*>(mainThread));
    // Exiting does not end the main thread's object.
    ThreadC::exit(3);
    EXPECT_EQ(ThreadC::THREAD_STATE_RUNNING, mainThread->state);
    EXPECT_EQ(0u, zombies());
}

struct LiveSeenT {
    std::vector<const ThreadC*> m_threads;
};

void* collectLive(const ThreadC* t, void* data) {
    static_cast<LiveSeenT*>(data)->m_threads.push_back(t);
    return const_cast<ThreadC*>(t);
}

TEST(ThreadTest, LiveThreadsSkipsEndedThreads) {
    ThreadC* mainThread = ThreadC::main();
    GateT gate;
    ThreadC* blocked = new FnThreadC([&] {
        gate.pass();
        return 0;
    });
    ThreadC* ended = new FnThreadC([] { return 0; });
    blocked->resume();
    ended->resume();
    waitUntil([] { return zombies() == 1; });
    LiveSeenT seen;
    void* last = ThreadC::liveThreads(collectLive, &seen);
    std::set<const ThreadC*> live(seen.m_threads.begin(), seen.m_threads.end());
    EXPECT_EQ((std::set<const ThreadC*>{mainThread, blocked}), live);
    EXPECT_EQ(2u, seen.m_threads.size());
    EXPECT_EQ(seen.m_threads.back(), last);
    gate.open();
    blocked->join();
    ended->join();
    delete blocked;
    delete ended;
    EXPECT_EQ(0u, zombies());
    EXPECT_EQ(nullptr, ThreadC::liveThreads([](const ThreadC*, void*) -> void* { return nullptr; },
                                            nullptr));
}

bool taskExists(long tid) {
    struct stat st;
    return stat(("/proc/self/task/" + std::to_string(tid)).c_str(), &st) == 0;
}

// A thread that calls exit and then returns from run is one zombie.
TEST(ThreadTest, ExitCountsTheZombieOnce) {
    ThreadC::main();
    std::atomic<long> tid{0};
    ThreadC* t = new FnThreadC([&] {
        tid = syscall(SYS_gettid);
        ThreadC::exit(5);
        return 0;
    });
    t->resume();
    waitUntil([&] { return tid != 0 && !taskExists(tid); });
    EXPECT_EQ(ThreadC::THREAD_STATE_ENDED, thrtest::stateOf(t));
    EXPECT_EQ(1u, zombies());
    EXPECT_EQ(t, ThreadC::joinAny());
    EXPECT_EQ(0u, zombies());
    delete t;
}

// An ended thread that nobody joined is collected by its destructor.
TEST(ThreadTest, DestroyingAnEndedThreadCollectsIt) {
    ThreadC::main();
    ThreadC* t = new FnThreadC([] { return 0; });
    t->resume();
    waitUntil([t] { return thrtest::stateOf(t) == ThreadC::THREAD_STATE_ENDED; });
    EXPECT_EQ(1u, zombies());
    delete t;
    EXPECT_EQ(0u, zombies());
    EXPECT_EQ(nullptr, ThreadC::joinAny());
}

std::atomic<int> s_signals{0};
void countSignal(int) { ++s_signals; }

TEST(ThreadTest, YieldSleepsTheWholeDurationThroughSignals) {
    struct sigaction action = {};
    struct sigaction old = {};
    action.sa_handler = countSignal;  // no SA_RESTART: the sleep is interrupted
    sigemptyset(&action.sa_mask);
    ASSERT_EQ(0, sigaction(SIGUSR1, &action, &old));
    s_signals = 0;
    const pthread_t sleeper = pthread_self();
    std::thread signaller([sleeper] {
        ThreadC::yield(100);
        pthread_kill(sleeper, SIGUSR1);
    });
    const auto start = std::chrono::steady_clock::now();
    ThreadC::yield(1500);
    const auto slept = std::chrono::steady_clock::now() - start;
    signaller.join();
    sigaction(SIGUSR1, &old, nullptr);
    EXPECT_EQ(1, s_signals.load());
    EXPECT_GE(slept, std::chrono::milliseconds(1500));
}

// A thread that cannot be created: the user may start no further process.
TEST(ThreadTest, CreationFailureIsRecordedAndTheThreadStaysNew) {
    TempDirT dir;
    ChildResultT result = runChild(dir.path(), "", [] {
        if (geteuid() == 0 && setuid(65534) != 0) return 10;
        const struct rlimit none = {0, 0};
        if (setrlimit(RLIMIT_NPROC, &none) != 0) return 11;
        ErrBufI* buf = getErrBuf(2);
        const size_t before = buf->count();
        FnThreadC t([] { return 0; });
        t.resume();
        if (buf->count() != before + 1) return 12;
        if (buf->get(before)->error() != c_errThreadCreate) return 13;
        if (t.state != ThreadC::THREAD_STATE_NEW || t.id() != 0) return 14;
        const Sys8C text(buf->get(before)->message());
        printf("%s\n", text.value());
        fflush(stdout);
        t.state = ThreadC::THREAD_STATE_ENDED;  // lets the destructor run
        return 0;
    });
    EXPECT_TRUE(result.m_exited);
    EXPECT_EQ(0, result.m_code);
    EXPECT_EQ(0u, readFile(dir.file("stdout")).find("Failed to create new thread\nError code 11"));
}

struct BrokenUseCaseT {
    const char* m_name;
    int (*m_body)();
    std::string m_expected;  // start of the child's standard error
};

int resumeTwice() {
    FnThreadC t([] { return 0; });
    t.resume();
    t.join();
    t.resume();
    return 0;
}

int joinUnstarted() {
    FnThreadC t([] { return 0; });
    t.join();
    return 0;
}

int joinItself() {
    FnThreadC* t = nullptr;
    t = new FnThreadC([&t] {
        t->join();
        return 0;
    });
    t->resume();
    ThreadC::yield(60000);
    return 0;
}

int destroyUnended() {
    delete new FnThreadC([] { return 0; });
    return 0;
}

int runMain() { return ThreadC::main()->run(); }

std::string assertion(const char* expr, const char* file) {
    return std::string("Assertion (") + expr + ") failed file " + file + " line ";
}

TEST(ThreadTest, BrokenUseEndsTheProcess) {
    const BrokenUseCaseT cases[] = {
        {"resume twice", resumeTwice,
         assertion("state == THREAD_STATE_NEW", "common/ipc/ThreadC.cpp")},
        {"join unstarted", joinUnstarted, assertion("thread_id != 0", "common/ipc/ThreadC.cpp")},
        {"join itself", joinItself, assertion("caller != thread_id", "common/ipc/ThreadC.cpp")},
        {"destroy unended", destroyUnended,
         assertion("state == THREAD_STATE_ENDED", "common/ipc/ThreadC.cpp")},
        {"run main", runMain, assertion("Can't run main thread\n", "common/ipc/MainThreadC.cpp")},
    };
    for (const BrokenUseCaseT& c : cases) {
        SCOPED_TRACE(c.m_name);
        TempDirT dir;
        ChildResultT result = runChild(dir.path(), "", c.m_body);
        EXPECT_TRUE(result.m_exited);
        EXPECT_EQ(1, result.m_code);
        EXPECT_EQ(0u, readFile(dir.file("stderr")).find(c.m_expected));
    }
}

}  // namespace
