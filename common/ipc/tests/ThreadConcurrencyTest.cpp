// Threads started, ended and collected from several threads at once, the
// registry queried meanwhile, and conditions with latches. Built alone under
// ThreadSanitizer as well.
#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>
#include <vector>

#include "common/error/api/ErrBufI.h"
#include "common/error/api/Error.h"
#include "common/error/api/ErrorCheckpointC.h"
#include "common/ipc/ConditionC.h"
#include "common/ipc/LatchC.h"
#include "common/ipc/ThreadC.h"
#include "common/ipc/tests/ThreadTestUtil.h"

namespace {

using thrtest::FnThreadC;
using thrtest::waitUntil;
using thrtest::zombies;

constexpr int c_threads = 24;

void* countLive(const ThreadC*, void* data) {
    ++*static_cast<int*>(data);
    return data;
}

// Each thread finds itself and records an error in its own buffer; two
// collectors take the ended threads with joinAny while another thread walks
// the registry.
TEST(ThreadConcurrencyTest, ThreadsEndAndAreCollectedConcurrently) {
    ThreadC::main();
    // The message catalogue chain is made by the first Error of the process;
    // it is made here, before the threads start, so that the test looks at
    // the thread classes alone.
    {
        ErrorCheckpointC checkpoint;
        Error(0xE0CB0001u, "\x01\x01" "e\x01" "Recorded before the threads start");
        checkpoint.rollback();
    }
    std::atomic<int> wrong{0};
    std::vector<ThreadC*> started;
    for (int i = 0; i < c_threads; ++i) {
        ThreadC* t = new FnThreadC([&wrong, i] {
            ThreadC* self = ThreadC::current();
            if (self == nullptr || self->id() != ThreadC::currentId()) ++wrong;
            Error(0xE0CB0001u, "\x01\x01" "e\x01" "Recorded in a thread");
            if (i % 3 == 0) ThreadC::exit(i);
            return i;
        });
        started.push_back(t);
    }
    for (ThreadC* t : started) t->resume();

    std::atomic<bool> walking{true};
    std::thread walker([&walking] {
        while (walking) {
            int live = 0;
            ThreadC::liveThreads(countLive, &live);
            ThreadC::yield(0);
        }
    });
    std::atomic<int> collected{0};
    std::vector<ThreadC*> got[2];
    std::vector<std::thread> collectors;
    for (int c = 0; c < 2; ++c) {
        collectors.emplace_back([&collected, &got, c] {
            while (collected < c_threads) {
                ThreadC* t = ThreadC::joinAny();
                if (t == nullptr) break;
                ++collected;
                got[c].push_back(t);
            }
        });
    }
    for (std::thread& c : collectors) c.join();
    walking = false;
    walker.join();

    EXPECT_EQ(0, wrong.load());
    EXPECT_EQ(c_threads, collected.load());
    std::set<ThreadC*> all(got[0].begin(), got[0].end());
    all.insert(got[1].begin(), got[1].end());
    EXPECT_EQ(std::set<ThreadC*>(started.begin(), started.end()), all);
    for (ThreadC* t : all) {
        EXPECT_EQ(ThreadC::THREAD_STATE_ENDED, t->state);
        ASSERT_NE(nullptr, t->errbuf);
        EXPECT_EQ(1u, t->errbuf->count());
        delete t;
    }
    EXPECT_EQ(0u, zombies());
    EXPECT_EQ(nullptr, ThreadC::joinAny());
}

// Threads joined one by one while others are still being started; each
// starts, joins and destroys a thread of its own.
TEST(ThreadConcurrencyTest, JoinWhileStarting) {
    ThreadC::main();
    std::atomic<int> wrong{0};
    std::vector<ThreadC*> threads;
    for (int i = 0; i < c_threads; ++i) {
        threads.push_back(new FnThreadC([&wrong] {
            FnThreadC inner([] { return 1; });
            inner.resume();
            inner.join();
            if (inner.state != ThreadC::THREAD_STATE_ENDED) ++wrong;
            return 0;
        }));
        threads.back()->resume();
        if (i % 2 == 1) {
            threads[i - 1]->join();
        }
    }
    for (size_t i = 1; i < threads.size(); i += 2) threads[i]->join();
    for (ThreadC* t : threads) delete t;
    EXPECT_EQ(0, wrong.load());
    EXPECT_EQ(0u, zombies());
}

TEST(ThreadConcurrencyTest, ConditionSignalAndBroadcast) {
    ThreadC::main();
    LatchC latch;
    ConditionC cond(StringC("Gate", StringC::CC_ASCII));
    EXPECT_TRUE(cond.ok());
    int waiting = 0;
    int tickets = 0;
    int woken = 0;
    bool open = false;
    std::vector<ThreadC*> waiters;
    for (int i = 0; i < 4; ++i) {
        waiters.push_back(new FnThreadC([&] {
            latch.enter();
            ++waiting;
            while (!open && tickets == 0) cond.wait(&latch);
            if (!open) --tickets;
            ++woken;
            latch.leave();
            return 0;
        }));
        waiters.back()->resume();
    }
    auto waitingCount = [&] {
        latch.enter();
        int n = waiting;
        latch.leave();
        return n;
    };
    auto wokenCount = [&] {
        latch.enter();
        int n = woken;
        latch.leave();
        return n;
    };
    waitUntil([&] { return waitingCount() == 4; });
    // One ticket and one signal let exactly one waiter through.
    latch.enter();
    tickets = 1;
    cond.signal();
    latch.leave();
    waitUntil([&] { return wokenCount() == 1; });
    latch.enter();
    open = true;
    cond.broadcast();
    latch.leave();
    for (ThreadC* t : waiters) {
        t->join();
        delete t;
    }
    EXPECT_EQ(4, woken);
    EXPECT_EQ(0, tickets);
    ConditionC unnamed{StringC()};
    EXPECT_TRUE(unnamed.ok());
}

}  // namespace
