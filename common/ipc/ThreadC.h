// ThreadC: the thread abstraction over POSIX threads. A subclass supplies
// run(); resume() starts it; join() or joinAny() collects it. Every thread
// known to the class is filed in one process-wide registry keyed by thread
// id, guarded by one latch.
#pragma once

#include "common/containr/AtomicM.h"
#include "common/containr/HashMapM.h"
#include "common/ddtlib/MillisecondsC.h"
#include "common/error/api/ErrBufI.h"
#include "common/ipc/LatchC.h"
#include "common/string/api/BasicTypes.h"

class ConditionC;

typedef U64BitT ThreadIdT;  // the system thread id

constexpr uint32_t c_errThreadCreate = 0xE18D01F4u;  // the system thread was not created
constexpr uint32_t c_errThreadStart = 0xE18D01F8u;   // a thread started without its id

// Lifecycle: NEW (filed under key 0) -> resume -> RUNNING (filed under its
// id) -> run returns or exit is called -> ENDED (counted as a zombie) ->
// collected by join, joinAny or the destructor. Not copyable.
class ThreadC {
  public:
    enum { THREAD_STATE_NEW = 0, THREAD_STATE_RUNNING = 1, THREAD_STATE_ENDED = 2 };

    ThreadC();
    // An object other than the main thread's must have ended; an ended
    // thread that nobody joined is joined here.
    virtual ~ThreadC();
    ThreadC(const ThreadC&) = delete;
    ThreadC& operator=(const ThreadC&) = delete;

    // The thread's body; its result is the thread's status.
    virtual int run() = 0;

    // Starts the system thread; only in state NEW. On failure 0xE18D01F4 is
    // recorded and the object stays new.
    void resume();
    void suspend() {}
    // Waits for the thread to end and removes it from the registry.
    void join();
    ThreadIdT id() const { return thread_id; }

    // Waits until any registered thread has ended, joins its system thread,
    // removes it from the registry and returns it (the caller deletes it);
    // null at once when no thread but the main thread is registered. It
    // takes any ended thread, also one that another thread means to join:
    // a program collects its threads either with join or with joinAny.
    static ThreadC* joinAny();
    // The registered object of the calling thread, or null.
    static ThreadC* current();
    // The object standing for the thread that first used the class.
    static ThreadC* main();
    static ThreadIdT currentId();
    // Calls callback(thread, data) under the latch for every registered
    // thread that has not ended, in registry order, stopping early if the
    // registry changes; the callback must not create or delete threads.
    // Returns the last call's value (null when none was made).
    static void* liveThreads(void* (*callback)(const ThreadC*, void*), void* data);
    // Sleeps for the duration, resuming after signals until it has passed.
    static void yield(MillisecondsC duration);
    // Marks the caller's object ended; the calling thread goes on running.
    static void exit(int code);

    ThreadIdT thread_id;  // 0 until the system thread exists
    int state;
    ErrBufI* errbuf;  // the thread's error buffer, retained while the object lives

    typedef HashMapM<unsigned long, ThreadC*> RegistryT;

    // Class-wide data, guarded by thread_latch(), which is made on first use
    // and never destroyed, so that threads still running at exit can use it.
    static LatchC& thread_latch();
    static RegistryT* threads;  // several entries may share a key (0: not started)
    static ThreadC* thread_main;
    static AtomicM<unsigned long> zombie_threads;  // ended and not yet collected
    static ConditionC* zombie_threads_condition;  // "Zombie Threads", never destroyed

  protected:
    struct UnfiledT {};
    // For the main-thread object: files nothing in the registry.
    explicit ThreadC(UnfiledT);

  private:
    static void* threadProc(void* arg);
    // The following need thread_latch held.
    static void ensureRegistry();
    static void ensureCondition();
    static ThreadC* findById(ThreadIdT id);
    // Removes this object's entry under key; lowers the zombie count when an
    // ended thread was removed. True when there was one.
    bool unfile(ThreadIdT key);
    // State ENDED; counted as a zombie once, when it is still registered.
    void markEnded();
    // Waits for the system thread; a failure is recorded.
    void joinSystemThread(ThreadIdT id);
    // Claims the system thread for one joiner; false when it was claimed before.
    bool claimJoin();

    BooleanT m_joinClaimed;  // a joiner has taken the system thread
};
