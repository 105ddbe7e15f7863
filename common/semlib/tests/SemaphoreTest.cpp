// Named System V semaphores across real processes: creation and waiting for
// a creator, the undo that frees a killed holder's unit, interrupted waits,
// refused sets, and the scoped AutoSemaphoreC.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ipc.h>
#include <sys/sem.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>

#include "common/semlib/AutoSemaphoreC.h"
#include "common/semlib/SimpleSemaphoreC.h"
#include "common/semlib/UNIXSimpleSemaphoreC.h"
#include "common/testsupport/ErrBufFixture.h"
#include "common/testsupport/ErrorRecords.h"
#include "common/testsupport/SlotIndex.h"
#include "common/testsupport/StringText.h"
#include "common/testsupport/WaitLimit.h"

namespace {

using testsupport::lastCode;
using testsupport::s;

// A name no other test run uses; its set is removed at the end.
class TestNameT {
public:
    explicit TestNameT(const char* what) {
        static int s_serial = 0;
        m_name = s("sem test " + std::to_string(getpid()) + " " + std::to_string(++s_serial) + " " +
                   what);
    }
    ~TestNameT() {
        int id = semget(key(), 0, 0);
        if (id >= 0) semctl(id, 0, IPC_RMID);
    }
    const StringC& name() const { return m_name; }
    key_t key() const { return UNIXSimpleSemaphoreC::KeyOf(m_name); }

private:
    StringC m_name;
};

union SemArgT {
    int val;
    struct semid_ds* buf;
};

int valueOf(const TestNameT& name) {
    int id = semget(name.key(), 0, 0);
    return id < 0 ? -1 : semctl(id, 0, GETVAL);
}

// Obtaining, obtaining without waiting and releasing all fail with err.
void expectOperationsFail(UNIXSimpleSemaphoreC& sem, int err) {
    for (int op = 0; op < 3; ++op) {
        errno = 0;
        EXPECT_FALSE(op == 0   ? sem.ObtainResource()
                     : op == 1 ? sem.ObtainResourceNB()
                               : sem.ReleaseResource());
        EXPECT_EQ(err, errno) << "operation " << op;
    }
}

struct ChildT {
    pid_t m_pid;
    int m_fromChild;  // read end: one byte when the child is ready
    int m_toChild;    // write end: closing it lets the child go on
};

// Runs body(readyFd, goFd) in a child that ends with body's result.
template <typename BodyT>
ChildT startChild(BodyT body) {
    int up[2];
    int down[2];
    if (pipe2(up, O_CLOEXEC) != 0 || pipe2(down, O_CLOEXEC) != 0) return {-1, -1, -1};
    fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        close(up[0]);
        close(down[1]);
        _exit(body(up[1], down[0]));
    }
    close(up[1]);
    close(down[0]);
    return {pid, up[0], down[1]};
}

// One byte from fd, waiting at most 30 seconds; 0 at the end or the limit.
char readByte(int fd) {
    char c = 0;
    if (!testsupport::pollUntil(fd, POLLIN, testsupport::DeadlineC())) return 0;
    return read(fd, &c, 1) == 1 ? c : 0;
}

void tell(int fd, char c) { EXPECT_EQ(1, write(fd, &c, 1)); }

// The child's exit code, or 100 + signal.
int finish(ChildT& child) {
    close(child.m_toChild);
    close(child.m_fromChild);
    int status = 0;
    if (!testsupport::waitChildUntil(child.m_pid, status, testsupport::DeadlineC())) {
        ADD_FAILURE() << testsupport::waitedFor("the child to end");
        return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

class SemaphoreTest : public testsupport::ErrBufFixture {
protected:
    size_t errors() { return buf()->count(); }
};

TEST_F(SemaphoreTest, KeysOfNames) {
    const struct {
        StringC m_name;
        key_t m_key;
    } cases[] = {
        {s("a"), 32 * 97},
        {s("ab"), 96322},
        {s("\xC3\xA9"), 32 * 0xE9},  // a code point, not its two bytes
        {s("\xF0\x9F\x98\x80"), 32 * 0x1F600},
        {s(""), 0},
    };
    for (const auto& c : cases) EXPECT_EQ(c.m_key, UNIXSimpleSemaphoreC::KeyOf(c.m_name));
    // Arithmetic wraps at 32 bits and the key is signed.
    U32BitT hash = 'B';
    for (char c : std::string("Brevant Tracker Semaphore")) hash = hash * 31u + c;
    EXPECT_EQ(static_cast<key_t>(static_cast<S32BitT>(hash)),
              UNIXSimpleSemaphoreC::KeyOf(s("Brevant Tracker Semaphore")));
}

TEST_F(SemaphoreTest, NewSemaphoreHasOneUnitAndIsPrivateToItsOwner) {
    TestNameT name("one unit");
    SimpleSemaphoreC* sem = SimpleSemaphoreC::GetSemaphore(name.name(), 0, 1);
    ASSERT_NE(nullptr, dynamic_cast<UNIXSimpleSemaphoreC*>(sem));
    EXPECT_EQ(0u, errors());
    EXPECT_EQ(1, valueOf(name));
    EXPECT_TRUE(sem->ObtainResourceNB());
    errno = 0;
    EXPECT_FALSE(sem->ObtainResourceNB());
    EXPECT_EQ(EAGAIN, errno);
    EXPECT_TRUE(sem->ReleaseResource());
    EXPECT_TRUE(sem->ObtainResourceNB());
    EXPECT_TRUE(sem->ReleaseResource());

    struct semid_ds state = {};
    SemArgT arg;
    arg.buf = &state;
    ASSERT_EQ(0, semctl(semget(name.key(), 0, 0), 0, IPC_STAT, arg));
    EXPECT_EQ(0600u, state.sem_perm.mode & 0777u);
    EXPECT_EQ(geteuid(), state.sem_perm.uid);
    delete sem;
    // Deleting the object leaves the set in the system.
    EXPECT_EQ(1, valueOf(name));
}

TEST_F(SemaphoreTest, TheCreatorsCountComesBeforeTheRaise) {
    TestNameT name("count");
    UNIXSimpleSemaphoreC sem(name.name(), 2, 5);
    EXPECT_EQ(3, valueOf(name));
    TestNameT bad("negative");
    UNIXSimpleSemaphoreC negative(bad.name(), -1, 1);
    EXPECT_EQ(0xE0000022, lastCode());  // ERANGE
    EXPECT_FALSE(negative.ObtainResourceNB());
}

TEST_F(SemaphoreTest, ReleaseWithoutObtainAddsAUnit) {
    TestNameT name("no maximum");
    UNIXSimpleSemaphoreC sem(name.name(), 0, 1);
    EXPECT_TRUE(sem.ReleaseResource());
    EXPECT_EQ(2, valueOf(name));
    EXPECT_TRUE(sem.ObtainResourceNB());
    EXPECT_TRUE(sem.ObtainResourceNB());
    EXPECT_FALSE(sem.ObtainResourceNB());
}

TEST_F(SemaphoreTest, ATimedTakeWaitsAtMostItsTimeAndUndoesWithTheHolder) {
    TestNameT name("timed");
    UNIXSimpleSemaphoreC first(name.name(), 0, 1);
    UNIXSimpleSemaphoreC second(name.name(), 0, 1);
    EXPECT_TRUE(first.ObtainResourceTimed(1000));
    errno = 0;
    EXPECT_FALSE(second.ObtainResourceTimed(50));
    EXPECT_EQ(EAGAIN, errno);
    EXPECT_FALSE(second.ObtainResourceTimed(0));
    EXPECT_TRUE(first.ReleaseResource());
    EXPECT_TRUE(second.ObtainResourceTimed(0));
    EXPECT_EQ(0, valueOf(name));
    EXPECT_TRUE(second.ReleaseResource());
    TestNameT bad("timed unopened");
    UNIXSimpleSemaphoreC refused(bad.name(), -1, 1);
    errno = 0;
    EXPECT_FALSE(refused.ObtainResourceTimed(10));
    EXPECT_EQ(ERANGE, errno);  // why the count could not be set
}

TEST_F(SemaphoreTest, ObjectsOfOneNameShareTheSet) {
    TestNameT name("shared");
    UNIXSimpleSemaphoreC first(name.name(), 0, 1);
    UNIXSimpleSemaphoreC second(name.name(), 7, 1);  // opens: the count is the creator's
    EXPECT_EQ(0u, errors());
    EXPECT_TRUE(first.ObtainResourceNB());
    EXPECT_FALSE(second.ObtainResourceNB());
    EXPECT_TRUE(first.ReleaseResource());
    EXPECT_TRUE(second.ObtainResourceNB());
    EXPECT_TRUE(second.ReleaseResource());
}

TEST_F(SemaphoreTest, AKilledHoldersUnitReturnsAtOnce) {
    TestNameT name("killed holder");
    UNIXSimpleSemaphoreC sem(name.name(), 0, 1);
    ChildT child = startChild([&](int ready, int go) {
        UNIXSimpleSemaphoreC mine(name.name(), 0, 1);
        char answer = mine.ObtainResource() ? 'H' : 'E';
        if (write(ready, &answer, 1) != 1) return 2;
        readByte(go);
        return 0;
    });
    ASSERT_EQ('H', readByte(child.m_fromChild));
    EXPECT_FALSE(sem.ObtainResourceNB());
    ASSERT_EQ(0, kill(child.m_pid, SIGKILL));
    EXPECT_EQ(100 + SIGKILL, finish(child));
    EXPECT_TRUE(sem.ObtainResourceNB());
    EXPECT_TRUE(sem.ReleaseResource());
}

TEST_F(SemaphoreTest, AWaiterGetsTheUnitWhenTheHolderReleasesIt) {
    TestNameT name("waiter");
    UNIXSimpleSemaphoreC sem(name.name(), 0, 1);
    ASSERT_TRUE(sem.ObtainResource());
    ChildT child = startChild([&](int ready, int) {
        UNIXSimpleSemaphoreC mine(name.name(), 0, 1);
        tell(ready, 'W');
        return mine.ObtainResource() ? 0 : 1;
    });
    ASSERT_EQ('W', readByte(child.m_fromChild));
    EXPECT_TRUE(sem.ReleaseResource());
    EXPECT_EQ(0, finish(child));
    // The waiter ended holding the unit; the system gave it back.
    EXPECT_EQ(1, valueOf(name));
}

void onAlarm(int) {}

TEST_F(SemaphoreTest, AnInterruptedWaitFails) {
    TestNameT name("interrupted");
    UNIXSimpleSemaphoreC sem(name.name(), 0, 1);
    ASSERT_TRUE(sem.ObtainResource());
    ChildT child = startChild([&](int, int) {
        struct sigaction action = {};
        action.sa_handler = onAlarm;  // no SA_RESTART
        sigaction(SIGALRM, &action, nullptr);
        UNIXSimpleSemaphoreC mine(name.name(), 0, 1);
        alarm(1);
        errno = 0;
        if (mine.ObtainResource()) return 1;
        return errno == EINTR ? 0 : 2;
    });
    EXPECT_EQ(0, finish(child));
    EXPECT_TRUE(sem.ReleaseResource());
}

// The second opener waits for the creator's initialisation instead of
// using the set before it has a unit.
TEST_F(SemaphoreTest, AnOpenerWaitsForTheCreator) {
    TestNameT name("slow creator");
    ChildT child = startChild([&](int ready, int) {
        int id = semget(name.key(), 1, IPC_CREAT | IPC_EXCL | 0600);
        if (id < 0) return 1;
        tell(ready, 'C');
        sleep(2);
        SemArgT arg;
        arg.val = 0;
        struct sembuf raise = {0, 1, 0};
        return semctl(id, 0, SETVAL, arg) == 0 && semop(id, &raise, 1) == 0 ? 0 : 2;
    });
    ASSERT_EQ('C', readByte(child.m_fromChild));
    UNIXSimpleSemaphoreC sem(name.name(), 0, 1);
    EXPECT_TRUE(sem.ObtainResourceNB());
    EXPECT_FALSE(sem.ObtainResourceNB());
    EXPECT_EQ(0, finish(child));
    EXPECT_TRUE(sem.ReleaseResource());
}

// A creator that died before initialising: the opener gives up waiting after
// about ten seconds and initialises the set itself.
TEST_F(SemaphoreTest, ANeverInitialisedSetRecovers) {
    TestNameT name("dead creator");
    ASSERT_GE(semget(name.key(), 1, IPC_CREAT | IPC_EXCL | 0600), 0);
    UNIXSimpleSemaphoreC sem(name.name(), 0, 1);
    EXPECT_EQ(0u, errors());
    EXPECT_TRUE(sem.ObtainResourceNB());
    EXPECT_FALSE(sem.ObtainResourceNB());
    EXPECT_TRUE(sem.ReleaseResource());
}

TEST_F(SemaphoreTest, ASetOfAnotherUserIsRefused) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to give a set away";
    TestNameT name("foreign");
    int id = semget(name.key(), 1, IPC_CREAT | IPC_EXCL | 0666);
    ASSERT_GE(id, 0);
    struct semid_ds state = {};
    SemArgT arg;
    arg.buf = &state;
    ASSERT_EQ(0, semctl(id, 0, IPC_STAT, arg));
    state.sem_perm.uid = 65534;
    ASSERT_EQ(0, semctl(id, 0, IPC_SET, arg));
    struct sembuf raise = {0, 1, 0};
    ASSERT_EQ(0, semop(id, &raise, 1));
    UNIXSimpleSemaphoreC sem(name.name(), 0, 1);
    EXPECT_EQ(1u, errors());
    EXPECT_EQ(0xE000000D, lastCode());  // EACCES
    // Every operation answers with the reason the opening failed.
    expectOperationsFail(sem, EACCES);
    AutoSemaphoreC scoped(name.name());
    errno = 0;
    EXPECT_FALSE(scoped.Obtain(1));
    EXPECT_EQ(EACCES, errno);
    EXPECT_EQ(1, valueOf(name));
    EXPECT_EQ(65534, SimpleSemaphoreC::OwnerOf(name.name()));
    EXPECT_EQ(-1, SimpleSemaphoreC::OwnerOf(s("sem test no such set")));
}

TEST_F(SemaphoreTest, ANameWithThePrivateKeyIsRefused) {
    UNIXSimpleSemaphoreC sem(s(""), 0, 1);
    EXPECT_EQ(0xE0000016, lastCode());  // EINVAL
    expectOperationsFail(sem, EINVAL);
}

TEST_F(SemaphoreTest, AutoSemaphoreReleasesOnlyWhatItHolds) {
    TestNameT name("auto");
    AutoSemaphoreC holder(name.name());
    AutoSemaphoreC other(name.name());
    EXPECT_EQ(1, valueOf(name));  // made with one free unit, none taken
    EXPECT_TRUE(holder.Obtain(false));
    EXPECT_FALSE(other.Obtain(false));
    other.Release();  // holds nothing: no unit added
    EXPECT_EQ(0, valueOf(name));
    holder.Release();
    holder.Release();
    EXPECT_EQ(1, valueOf(name));
    EXPECT_TRUE(other.Obtain(true));
    other.Release();
    EXPECT_EQ(1, valueOf(name));
}

TEST_F(SemaphoreTest, AutoSemaphoreDestructionKeepsAHeldUnit) {
    TestNameT name("auto kept");
    ChildT child = startChild([&](int ready, int go) {
        {
            AutoSemaphoreC guard(name.name());
            if (!guard.Obtain(true)) return 1;
        }
        tell(ready, 'D');
        readByte(go);
        return 0;
    });
    ASSERT_EQ('D', readByte(child.m_fromChild));
    EXPECT_EQ(0, valueOf(name));
    EXPECT_EQ(0, finish(child));
    EXPECT_EQ(1, valueOf(name));  // returned when the process ended
}

using testsupport::vtableSlot;

TEST(SemaphoreSlotOrder, DestructorThenObtainReleaseObtainNB) {
    EXPECT_EQ(2, vtableSlot(&SimpleSemaphoreC::ObtainResource));
    EXPECT_EQ(3, vtableSlot(&SimpleSemaphoreC::ReleaseResource));
    EXPECT_EQ(4, vtableSlot(&SimpleSemaphoreC::ObtainResourceNB));
    EXPECT_EQ(4, vtableSlot(&UNIXSimpleSemaphoreC::ObtainResourceNB));
    EXPECT_EQ(5, vtableSlot(&SimpleSemaphoreC::ObtainResourceTimed));
}

}  // namespace
