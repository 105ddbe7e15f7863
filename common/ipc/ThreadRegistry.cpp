// ThreadC: the process-wide registry of threads and the class-wide queries.
#include <cerrno>
#include <ctime>

#include "common/ipc/ConditionC.h"
#include "common/ipc/MainThreadC.h"
#include "common/ipc/ThreadC.h"
#include "common/ipc/ThreadIds.h"
#include "common/ipc/ThreadTrace.h"

ThreadC::RegistryT* ThreadC::threads = nullptr;
ThreadC* ThreadC::thread_main = nullptr;
AtomicM<unsigned long> ThreadC::zombie_threads(0);
ConditionC* ThreadC::zombie_threads_condition = nullptr;

LatchC& ThreadC::thread_latch() {
    static LatchC* const s_latch = new LatchC;
    return *s_latch;
}

void ThreadC::ensureRegistry() {
    if (threads == nullptr) {
        threads = new RegistryT;
        new MainThreadC();  // files itself and becomes thread_main
    }
}

void ThreadC::ensureCondition() {
    if (zombie_threads_condition == nullptr) {
        zombie_threads_condition = new ConditionC(StringC("Zombie Threads", StringC::CC_ASCII));
    }
}

ThreadC* ThreadC::findById(ThreadIdT id) {
    RegistryT::ResultT entry = threads->get(id);
    return entry.found() ? entry.Value() : nullptr;
}

bool ThreadC::unfile(ThreadIdT key) {
    if (threads == nullptr) {
        return false;
    }
    RegistryT::ResultT entry = threads->get(key);
    while (entry.found() && entry.Value() != this) {
        entry = entry.next();
    }
    if (!entry.found()) {
        return false;
    }
    entry.remove();
    // Only a registered thread that ended was counted.
    if (state == THREAD_STATE_ENDED) {
        zombie_threads.decr();
    }
    // A joinAny waiting for a thread that another joiner took looks again.
    if (zombie_threads_condition != nullptr) {
        zombie_threads_condition->broadcast();
    }
    return true;
}

ThreadC* ThreadC::joinAny() {
    thread_latch().enter();
    ensureCondition();
    if (threads == nullptr || threads->size() <= 1) {
        thread_latch().leave();
        return nullptr;
    }
    if (TrcThread()) {
        TrcThread("Thread 0x%llx waiting for completion of any thread",
                  ArgList << static_cast<ULongLongT>(currentId()));
    }
    ThreadC* found = nullptr;
    for (;;) {
        if (zombie_threads != 0) {
            RegistryT::IteratorT it = threads->getIter(true);
            ErrorT err = 0;
            for (RegistryT::ResultT r = it.current(err); r.found() && err == 0; r = it.next(err)) {
                ThreadC* t = r.Value();
                if (t->state == THREAD_STATE_ENDED && !t->m_joinClaimed) {
                    found = t;
                    break;
                }
            }
        }
        if (found != nullptr || threads->size() <= 1) {
            break;
        }
        zombie_threads_condition->wait(&thread_latch());
    }
    ThreadIdT id = 0;
    if (found != nullptr) {
        found->m_joinClaimed = true;
        id = found->thread_id;
        found->unfile(id);
    }
    thread_latch().leave();
    if (found != nullptr) {
        found->joinSystemThread(id);
    }
    return found;
}

ThreadC* ThreadC::current() {
    thread_latch().enter();
    ThreadC* self = threads != nullptr ? findById(currentId()) : nullptr;
    thread_latch().leave();
    return self;
}

ThreadC* ThreadC::main() {
    thread_latch().enter();
    ensureRegistry();
    ThreadC* mainThread = thread_main;
    thread_latch().leave();
    return mainThread;
}

ThreadIdT ThreadC::currentId() { return threadIdOf(pthread_self()); }

void* ThreadC::liveThreads(void* (*callback)(const ThreadC*, void*), void* data) {
    void* result = nullptr;
    thread_latch().enter();
    if (threads != nullptr) {
        RegistryT::IteratorT it = threads->getIter(true);
        ErrorT err = 0;
        for (RegistryT::ResultT r = it.current(err); r.found() && err == 0; r = it.next(err)) {
            const ThreadC* t = r.Value();
            if (t->state != THREAD_STATE_ENDED) {
                result = callback(t, data);
            }
        }
    }
    thread_latch().leave();
    return result;
}

void ThreadC::yield(MillisecondsC duration) {
    const U64BitT ms = duration.get();
    timespec remaining;
    remaining.tv_sec = static_cast<time_t>(ms / 1000);
    remaining.tv_nsec = static_cast<long>(ms % 1000) * 1000000;
    timespec left;
    while (nanosleep(&remaining, &left) != 0 && errno == EINTR) {
        remaining = left;
    }
}
