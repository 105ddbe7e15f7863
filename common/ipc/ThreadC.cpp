// ThreadC: starting, ending and collecting one thread.
#include "common/ipc/ThreadC.h"

#include <cstdint>

#include "common/cmnlib/assert.h"
#include "common/error/api/Error.h"
#include "common/ipc/ConditionC.h"
#include "common/ipc/ThreadIds.h"
#include "common/ipc/ThreadTrace.h"

namespace {

const char c_sThreadCreate[] = "\x01\x01" "e\x01" "Failed to create new thread\x01" "Error code %d";
const char c_sThreadStart[] =
    "\x01\x01" "e\x01" "Failed to start new thread\x01"
    "Thread constructor failed to create system thread";

ULongLongT traced(ThreadIdT id) { return static_cast<ULongLongT>(id); }

}  // namespace

ThreadC::ThreadC() : thread_id(0), state(THREAD_STATE_NEW), errbuf(nullptr), m_joinClaimed(false) {
    thread_latch().enter();
    ensureRegistry();
    threads->add(0, this);
    thread_latch().leave();
}

ThreadC::ThreadC(UnfiledT)
    : thread_id(0), state(THREAD_STATE_NEW), errbuf(nullptr), m_joinClaimed(false) {}

ThreadC::~ThreadC() {
    if (this == thread_main) {
        return;
    }
    thread_latch().enter();
    const ThreadIdT id = thread_id;
    const bool ended = state == THREAD_STATE_ENDED;
    const bool mustCollect = id != 0 && !m_joinClaimed;
    m_joinClaimed = true;
    thread_latch().leave();
    CMN_ASSERT_MSG(ended, "state == THREAD_STATE_ENDED");
    if (TrcThread()) {
        TrcThread("Destroying thread 0x%llx", ArgList << traced(id));
    }
    // The system thread of an ended thread has at most its last steps to go;
    // one that has not ended (a broken invariant) is left to finish alone.
    if (mustCollect) {
        if (ended && id != currentId()) {
            joinSystemThread(id);
        } else {
            pthread_detach(threadHandleOf(id));
        }
    }
    thread_latch().enter();
    unfile(id);
    thread_latch().leave();
    thread_id = 0;
    if (errbuf != nullptr) {
        errbuf->release();
        errbuf = nullptr;
    }
}

void ThreadC::resume() {
    thread_latch().enter();
    const bool fresh = state == THREAD_STATE_NEW;
    int retcode = 0;
    if (fresh) {
        // The new thread reads its id under the latch, so it sees the id
        // stored here before it runs.
        pthread_t handle;
        retcode = pthread_create(&handle, nullptr, threadProc, this);
        if (retcode == 0) {
            unfile(0);
            thread_id = threadIdOf(handle);
            threads->add(thread_id, this);
        }
    }
    const ThreadIdT id = thread_id;
    thread_latch().leave();
    if (!fresh) {
        CMN_ASSERT_MSG(fresh, "state == THREAD_STATE_NEW");
        return;
    }
    if (retcode != 0) {
        Error(c_errThreadCreate, c_sThreadCreate, ArgList << retcode);
        return;
    }
    if (TrcThread()) {
        TrcThread("Created new thread 0x%llx", ArgList << traced(id));
    }
}

void* ThreadC::threadProc(void* arg) {
    ThreadC* self = static_cast<ThreadC*>(arg);
    thread_latch().enter();
    const ThreadIdT id = self->thread_id;
    if (id != 0) {
        self->state = THREAD_STATE_RUNNING;
    }
    thread_latch().leave();
    if (id == 0) {
        Error(c_errThreadStart, c_sThreadStart);
        return nullptr;
    }
    ErrBufI* buf = getErrBuf(2);
    buf->retain();
    self->errbuf = buf;
    if (TrcThread()) {
        TrcThread("Thread 0x%llx starting", ArgList << traced(id));
    }
    const int status = self->run();
    if (TrcThread()) {
        TrcThread("Thread 0x%llx returned with status %lld",
                  ArgList << traced(id) << static_cast<LongLongT>(status));
    }
    thread_latch().enter();
    self->markEnded();
    thread_latch().leave();
    return reinterpret_cast<void*>(static_cast<intptr_t>(status));
}

void ThreadC::markEnded() {
    if (state == THREAD_STATE_ENDED) {
        return;
    }
    state = THREAD_STATE_ENDED;
    ThreadC::RegistryT::ResultT entry = threads->get(thread_id);
    while (entry.found() && entry.Value() != this) {
        entry = entry.next();
    }
    if (entry.found()) {
        ensureCondition();
        zombie_threads.incr();
        zombie_threads_condition->broadcast();
    }
}

void ThreadC::exit(int code) {
    const ThreadIdT caller = currentId();
    if (TrcThread()) {
        TrcThread("Thread 0x%llx exiting with code %d", ArgList << traced(caller) << code);
    }
    thread_latch().enter();
    // The main thread's object is never collected, so it is never ended.
    ThreadC* self = threads != nullptr ? findById(caller) : nullptr;
    if (self != nullptr && self != thread_main) {
        self->markEnded();
    }
    thread_latch().leave();
}

void ThreadC::join() {
    const ThreadIdT caller = currentId();
    thread_latch().enter();
    const ThreadIdT id = thread_id;
    thread_latch().leave();
    CMN_ASSERT_MSG(caller != id, "caller != thread_id");
    if (caller == id) {
        return;
    }
    CMN_ASSERT_MSG(id != 0, "thread_id != 0");
    if (id == 0) {
        return;
    }
    if (claimJoin()) {
        joinSystemThread(id);
    }
    thread_latch().enter();
    unfile(id);
    thread_latch().leave();
    if (TrcThread()) {
        TrcThread("Thread 0x%llx continuing after completion of thread 0x%llx",
                  ArgList << traced(caller) << traced(id));
    }
}

bool ThreadC::claimJoin() {
    thread_latch().enter();
    const bool first = !m_joinClaimed;
    m_joinClaimed = true;
    thread_latch().leave();
    return first;
}

void ThreadC::joinSystemThread(ThreadIdT id) {
    const int retcode = pthread_join(threadHandleOf(id), nullptr);
    if (retcode != 0) {
        Error(errnoResult(retcode), nullptr);
    }
}
