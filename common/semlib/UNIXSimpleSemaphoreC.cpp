#include "common/semlib/UNIXSimpleSemaphoreC.h"

#include <sys/ipc.h>
#include <sys/sem.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <ctime>

#include "common/error/api/Error.h"
#include "common/error/api/ResultCodes.h"
#include "common/ipc/ThreadC.h"

namespace {

// Only the owner may see or change the set: with wider rights any local user
// could take the unit and block every other holder for ever.
const int c_mode = 0600;
const int c_initialisationChecks = 10;
const unsigned long c_checkPause = 1000;  // milliseconds

union SemArgT {
    int val;
    struct semid_ds* buf;
    unsigned short* array;
};

enum SetStateT { SET_READY, SET_UNINITIALISED, SET_REFUSED };

}  // namespace

// Records the failure of the system call that set err and keeps err for the
// operations of the semaphore that is not open.
void UNIXSimpleSemaphoreC::fail(int err) {
    m_openError = err != 0 ? err : EINVAL;
    Error(err != 0 ? errnoResult(err) : c_errFailure, nullptr);
}

UNIXSimpleSemaphoreC::UNIXSimpleSemaphoreC(const StringC& name, long initialCount, long maxCount)
    : SimpleSemaphoreC(name, initialCount, maxCount), m_semid(-1), m_openError(0) {
    key_t key = KeyOf(name);
    // The private key would make a new set on every open, shared with nobody.
    if (key == IPC_PRIVATE) {
        fail(EINVAL);
        return;
    }
    open(key);
}

UNIXSimpleSemaphoreC::~UNIXSimpleSemaphoreC() {}

long UNIXSimpleSemaphoreC::OwnerOf(const StringC& name) {
    const key_t key = KeyOf(name);
    if (key == IPC_PRIVATE) return -1;
    // Asking for no rights finds the set whoever owns it; reading its owner
    // needs read permission.
    const int id = semget(key, 0, 0);
    if (id < 0) return -1;
    struct semid_ds state = {};
    SemArgT arg;
    arg.buf = &state;
    if (semctl(id, 0, IPC_STAT, arg) != 0) return -1;
    return static_cast<long>(state.sem_perm.uid);
}

key_t UNIXSimpleSemaphoreC::KeyOf(const StringC& name) {
    const size_t length = name.length();
    U32BitT hash = length > 0 ? name[0] : 0;
    for (size_t i = 0; i < length; ++i) hash = hash * 31u + name[static_cast<ssize_t>(i)];
    return static_cast<key_t>(static_cast<S32BitT>(hash));
}

void UNIXSimpleSemaphoreC::open(key_t key) {
    m_semid = semget(key, 1, IPC_CREAT | IPC_EXCL | c_mode);
    if (m_semid >= 0) {
        if (!initialise()) m_semid = -1;
        return;
    }
    if (errno != EEXIST) {
        fail(errno);
        return;
    }
    m_semid = semget(key, 1, c_mode);
    if (m_semid < 0) {
        fail(errno);
        return;
    }
    if (!waitForInitialisation()) m_semid = -1;
}

// Sets the creator's value, then raises it by one without undo; that raise
// also sets the last-operation time by which other openers see the set ready.
bool UNIXSimpleSemaphoreC::initialise() {
    if (m_nDefaultCount < 0 || m_nDefaultCount > INT_MAX) {
        fail(ERANGE);
        return false;
    }
    SemArgT arg;
    arg.val = static_cast<int>(m_nDefaultCount);
    struct sembuf raise = {0, 1, 0};
    if (semctl(m_semid, 0, SETVAL, arg) != 0 || semop(m_semid, &raise, 1) != 0) {
        fail(errno);
        return false;
    }
    return true;
}

// Waits up to ten checks a second apart for the creator to finish; a set
// still not ready then (its creator died) is initialised here. False when
// the set is refused or cannot be initialised.
bool UNIXSimpleSemaphoreC::waitForInitialisation() {
    for (int check = 0; check < c_initialisationChecks; ++check) {
        struct semid_ds state = {};
        SemArgT arg;
        arg.buf = &state;
        SetStateT found = SET_UNINITIALISED;
        if (semctl(m_semid, 0, IPC_STAT, arg) == 0) {
            if (state.sem_perm.uid != geteuid() && state.sem_perm.uid != 0)
                found = SET_REFUSED;
            else if (state.sem_otime != 0)
                found = SET_READY;
        }
        if (found == SET_REFUSED) {
            fail(EACCES);
            return false;
        }
        if (found == SET_READY) return true;
        ThreadC::yield(MillisecondsC(c_checkPause));
    }
    return initialise();
}

// A semaphore that is not open answers as the system does for a bad set id,
// so that callers reading errno never take the failure for success.
bool UNIXSimpleSemaphoreC::change(short delta, short flags) {
    if (m_semid < 0) {
        errno = notOpenError();
        return false;
    }
    struct sembuf op = {0, delta, static_cast<short>(SEM_UNDO | flags)};
    return semop(m_semid, &op, 1) == 0;
}

JexBooleanT UNIXSimpleSemaphoreC::ObtainResource() { return change(-1, 0); }

JexBooleanT UNIXSimpleSemaphoreC::ReleaseResource() { return change(1, 0); }

JexBooleanT UNIXSimpleSemaphoreC::ObtainResourceNB() { return change(-1, IPC_NOWAIT); }

JexBooleanT UNIXSimpleSemaphoreC::ObtainResourceTimed(unsigned long milliseconds) {
    if (m_semid < 0) {
        errno = notOpenError();
        return false;
    }
    struct timespec deadline;
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    deadline.tv_sec += static_cast<time_t>(milliseconds / 1000);
    deadline.tv_nsec += static_cast<long>(milliseconds % 1000) * 1000000L;
    if (deadline.tv_nsec >= 1000000000L) {
        deadline.tv_sec += 1;
        deadline.tv_nsec -= 1000000000L;
    }
    for (;;) {
        struct timespec now;
        clock_gettime(CLOCK_MONOTONIC, &now);
        struct timespec left = {deadline.tv_sec - now.tv_sec, deadline.tv_nsec - now.tv_nsec};
        if (left.tv_nsec < 0) {
            left.tv_sec -= 1;
            left.tv_nsec += 1000000000L;
        }
        if (left.tv_sec < 0) left = {0, 0};
        struct sembuf op = {0, -1, SEM_UNDO};
        if (semtimedop(m_semid, &op, 1, &left) == 0) return true;
        if (errno != EINTR) return false;
    }
}
