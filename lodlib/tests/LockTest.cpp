// The map lock between real processes: a second holder waits for the
// first, a killed holder's lock comes back, a set owned by another user is
// refused, a wait ends at its time-out, and a map the user cannot read is
// left alone.
#include <gtest/gtest.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/ipc.h>
#include <sys/sem.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <string>

#include "common/error/api/ErrBufI.h"
#include "common/error/api/ErrEntryI.h"
#include "common/semlib/SimpleSemaphoreC.h"
#include "common/semlib/UNIXSimpleSemaphoreC.h"
#include "lodlib/lod_PkgCacheC.h"
#include "lodlib/tests/LodTestSupport.h"
#include "common/testsupport/WaitLimit.h"

using lodtest::readFile;
using lodtest::u8;
using lodtest::writeFile;

namespace {

// Reads one byte from fd, waiting at most a generous bound; false at the end.
bool readByte(int fd, char* byte) {
    struct pollfd p = {fd, POLLIN, 0};
    if (poll(&p, 1, testsupport::c_WaitSeconds * 1000) != 1) return false;
    return read(fd, byte, 1) == 1;
}

class LockTest : public lodtest::LodFixture {
public:
    void SetUp() override {
        LodFixture::SetUp();
        set("PkgCacheLockTimeout", "60");
        m_Store = path("store");
        writeFile(m_Store + "/dir2pkg.xml", "<CachedPackages><Package Name=\"a\" Directory=\"pkg00001\"/></CachedPackages>");
    }
    int semId() const {
        lod_PkgCacheC probe(u8(m_Store), nullptr, nullptr, u8("Public"));
        return semget(UNIXSimpleSemaphoreC::KeyOf(probe.SemaphoreName()), 0, 0);
    }
    // Runs body in a child; the child's answer byte comes through the pipe.
    pid_t child(int* fromChild, const std::function<char()>& body) {
        int fds[2];
        EXPECT_EQ(0, pipe(fds));
        const pid_t pid = fork();
        if (pid == 0) {
            close(fds[0]);
            m_ChildOut = fds[1];
            const char answer = body();
            (void)!write(fds[1], &answer, 1);
            _exit(0);
        }
        close(fds[1]);
        *fromChild = fds[0];
        return pid;
    }
    int status(pid_t pid) {
        int st = -1;
        if (!testsupport::waitChildUntil(pid, st, testsupport::DeadlineC())) {
            ADD_FAILURE() << testsupport::waitedFor("the locking child to end");
        }
        return st;
    }
    std::string m_Store;
    int m_ChildOut = -1;
};

TEST_F(LockTest, ASecondProcessWaitsUntilTheFirstUnlocks) {
    lod_PkgCacheC holder(u8(m_Store), nullptr, nullptr, u8("Public"));
    ASSERT_TRUE(holder.LockForIteration());
    int fromChild = -1;
    const pid_t pid = child(&fromChild, [this] {
        lod_PkgCacheC waiter(u8(m_Store), nullptr, nullptr, u8("Public"));
        return waiter.LockForIteration() ? 'L' : 'F';
    });
    // The child is queued on the semaphore before the holder lets go.
    for (int i = 0; i < 60000 && semctl(semId(), 0, GETNCNT) < 1; ++i) {
        struct pollfd none = {-1, 0, 0};
        poll(&none, 0, 1);
    }
    EXPECT_EQ(1, semctl(semId(), 0, GETNCNT));
    holder.Unlock();
    char answer = 0;
    ASSERT_TRUE(readByte(fromChild, &answer));
    EXPECT_EQ('L', answer);
    close(fromChild);
    EXPECT_EQ(0, status(pid));
}

TEST_F(LockTest, AKilledHoldersLockComesBack) {
    int fromChild = -1;
    const pid_t pid = child(&fromChild, [this] {
        static lod_PkgCacheC* held = new lod_PkgCacheC(u8(m_Store), nullptr, nullptr, u8("Public"));
        const char answer = held->LockForIteration() ? 'L' : 'F';
        (void)!write(m_ChildOut, &answer, 1);
        pause();
        return 'X';
    });
    char answer = 0;
    ASSERT_TRUE(readByte(fromChild, &answer));
    ASSERT_EQ('L', answer);
    kill(pid, SIGKILL);
    EXPECT_TRUE(WIFSIGNALED(status(pid)));
    close(fromChild);
    set("PkgCacheLockTimeout", "5");
    lod_PkgCacheC after(u8(m_Store), nullptr, nullptr, u8("Public"));
    EXPECT_TRUE(after.LockForIteration());
    after.Unlock();
}

TEST_F(LockTest, AWaitEndsAtItsTimeOutWithNothingTouched) {
    // The time-out's log line is formatted here: a pattern that reads an
    // argument its caller does not pass would leave assert.log behind.
    const std::filesystem::path before_cwd = std::filesystem::current_path();
    std::filesystem::current_path(m_Dir);
    lod_PkgCacheC holder(u8(m_Store), nullptr, nullptr, u8("Public"));
    ASSERT_TRUE(holder.LockForIteration());
    const std::string before = readFile(m_Store + "/dir2pkg.xml");
    set("PkgCacheLockTimeout", "1");
    lod_PkgCacheC late(u8(m_Store), nullptr, nullptr, u8("Public"));
    EXPECT_FALSE(late.LockForIteration());
    EXPECT_FALSE(late.RemovePackage("a"));
    EXPECT_EQ(0xE0750006u, static_cast<ErrorT>(last()->error()));
    holder.Unlock();
    EXPECT_EQ(before, readFile(m_Store + "/dir2pkg.xml"));
    EXPECT_NE(std::string::npos,
              log().find("Access denied locking the map file for the software package cache"
                         " (system code 0xE000000B: "));
    EXPECT_FALSE(std::filesystem::exists(m_Dir + "/assert.log")) << readFile(m_Dir + "/assert.log");
    std::filesystem::current_path(before_cwd);
}

// nobody's user id, or -1 when the machine has none or we are not root.
uid_t nobody() {
    const struct passwd* pw = getpwnam("nobody");
    return geteuid() == 0 && pw != nullptr ? pw->pw_uid : static_cast<uid_t>(-1);
}

TEST_F(LockTest, ASetOfAnotherUserIsRefused) {
    if (nobody() == static_cast<uid_t>(-1)) GTEST_SKIP() << "needs root and the user nobody";
    int fromChild = -1;
    const StringC name = lod_PkgCacheC(u8(m_Store), nullptr, nullptr, u8("Public")).SemaphoreName();
    const pid_t pid = child(&fromChild, [&name] {
        if (setuid(nobody()) != 0) return 'U';
        std::unique_ptr<SimpleSemaphoreC> sem(SimpleSemaphoreC::GetSemaphore(name, 0, 1));
        return sem ? 'M' : 'F';
    });
    char answer = 0;
    ASSERT_TRUE(readByte(fromChild, &answer));
    ASSERT_EQ('M', answer);
    close(fromChild);
    status(pid);
    const std::string before = readFile(m_Store + "/dir2pkg.xml");
    lod_PkgCacheC refused(u8(m_Store), nullptr, nullptr, u8("Public"));
    EXPECT_FALSE(refused.LockForIteration());
    EXPECT_NE(std::string::npos, log().find("system code 0xE000000D")) << log();
    EXPECT_EQ(before, readFile(m_Store + "/dir2pkg.xml"));
}

TEST_F(LockTest, AMapTheUserCannotReadIsLeftAlone) {
    if (nobody() == static_cast<uid_t>(-1)) GTEST_SKIP() << "needs root and the user nobody";
    ASSERT_EQ(0, chmod(m_Store.c_str(), 0777));
    ASSERT_EQ(0, chmod((m_Store + "/dir2pkg.xml").c_str(), 0600));
    const std::string before = readFile(m_Store + "/dir2pkg.xml");
    int fromChild = -1;
    const pid_t pid = child(&fromChild, [this] {
        if (setuid(nobody()) != 0) return 'U';
        lod_PkgCacheC reader(u8(m_Store), nullptr, nullptr, u8("Public"));
        return reader.LockForIteration() ? 'L' : 'F';
    });
    char answer = 0;
    ASSERT_TRUE(readByte(fromChild, &answer));
    EXPECT_EQ('F', answer) << "an unreadable map fails the lock";
    close(fromChild);
    status(pid);
    EXPECT_EQ(before, readFile(m_Store + "/dir2pkg.xml"));
    EXPECT_FALSE(std::filesystem::exists(m_Store + "/dir2pkg.xml.bad"));
}

TEST_F(LockTest, AMapThatCannotBeWrittenMakesTheOperationFail) {
    if (nobody() == static_cast<uid_t>(-1)) GTEST_SKIP() << "needs root and the user nobody";
    const uid_t uid = nobody();
    ASSERT_EQ(0, chown(m_Store.c_str(), uid, static_cast<gid_t>(-1)));
    ASSERT_EQ(0, chown((m_Store + "/dir2pkg.xml").c_str(), uid, static_cast<gid_t>(-1)));
    ASSERT_EQ(0, chmod(m_Store.c_str(), 0555));
    const std::string before = readFile(m_Store + "/dir2pkg.xml");
    int fromChild = -1;
    const pid_t pid = child(&fromChild, [this, uid] {
        if (setuid(uid) != 0) return 'U';
        lod_PkgCacheC cache(u8(m_Store), nullptr, nullptr, u8("Public"));
        lod_CachedPackageC record("a", (m_Store + "/pkg00001").c_str(), "Public", nullptr, StringC(), StringC(),
                                  StringC(), StringC(), StringC(), StringC(), StringC(), StringC(), StringC(),
                                  StringC(), 0, StringC(), 0, 0, 0, 0);
        if (cache.UpdatePackage(record)) return 'T';
        return getErrBuf(2)->count() > 0 && getErrBuf(2)->get(getErrBuf(2)->count() - 1)->error() == 0xE0750004u
                   ? 'F'
                   : '?';
    });
    char answer = 0;
    ASSERT_TRUE(readByte(fromChild, &answer));
    EXPECT_EQ('F', answer) << "false, with 0xE0750004 reported";
    close(fromChild);
    status(pid);
    chmod(m_Store.c_str(), 0755);
    EXPECT_EQ(before, readFile(m_Store + "/dir2pkg.xml")) << "the old map stays whole";
}

}  // namespace
