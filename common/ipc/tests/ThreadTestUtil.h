// Test helpers of the thread tests: a thread running a function, and a wait
// for a condition that other threads bring about.
#pragma once

#include <functional>
#include <utility>

#include "common/ipc/ThreadC.h"

namespace thrtest {

class FnThreadC : public ThreadC {
  public:
    explicit FnThreadC(std::function<int()> body) : m_body(std::move(body)) {}
    int run() override { return m_body(); }

    std::function<int()> m_body;
};

// Polls pred, sleeping a millisecond between polls, until it holds.
template <typename PredT>
void waitUntil(PredT pred) {
    while (!pred()) {
        ThreadC::yield(1);
    }
}

inline unsigned long zombies() { return ThreadC::zombie_threads; }

// The state of a thread that may still be running, read under the latch.
inline int stateOf(const ThreadC* t) {
    ThreadC::thread_latch().enter();
    const int state = t->state;
    ThreadC::thread_latch().leave();
    return state;
}

}  // namespace thrtest
