// A signal that interrupts a blocked read or write of a FileStreamC does
// not end the transfer: the call is made again.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <string>

#include "common/file/FileStreamC.h"
#include "common/testsupport/WaitLimit.h"

namespace {

int g_notify = -1;

// Tells the parent that the handler ran.
void onSignal(int) {
    if (write(g_notify, "s", 1) != 1) {
        _exit(4);
    }
}

// Installs a handler without SA_RESTART, so blocked calls fail with EINTR.
void interruptingHandler(int notify) {
    g_notify = notify;
    struct sigaction sa = {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0;
    sigaction(SIGUSR1, &sa, nullptr);
}

// Whether pid is blocked in system call number nr; false when the kernel
// does not tell.
bool blockedIn(pid_t pid, long nr) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/syscall");
    long current = -1;
    return static_cast<bool>(in >> current) && current == nr;
}

bool waitUntilBlocked(pid_t pid, long nr) {
    for (int i = 0; i < 2000; ++i) {
        if (blockedIn(pid, nr)) return true;
        usleep(5000);
    }
    return false;
}

// Interrupts the child once it is blocked in nr and waits until its handler
// has run and it is blocked in nr again.
void interruptBlocked(pid_t pid, long nr, int notify) {
    ASSERT_TRUE(waitUntilBlocked(pid, nr));
    kill(pid, SIGUSR1);
    char c = 0;
    ASSERT_TRUE(testsupport::pollUntil(notify, POLLIN, testsupport::DeadlineC()))
        << testsupport::waitedFor("the child's signal handler");
    ASSERT_EQ(read(notify, &c, 1), 1);
    EXPECT_TRUE(waitUntilBlocked(pid, nr));
}

int exitCode(pid_t pid) {
    int status = 0;
    if (!testsupport::waitChildUntil(pid, status, testsupport::DeadlineC())) {
        ADD_FAILURE() << testsupport::waitedFor("the child to end");
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

bool kernelShowsSystemCalls() {
    std::ifstream in("/proc/self/syscall");
    long nr = -1;
    return static_cast<bool>(in >> nr);
}

// A data pipe and a pipe on which the child's handler reports.
class FileStreamSignal : public ::testing::Test {
protected:
    void SetUp() override {
        if (!kernelShowsSystemCalls()) GTEST_SKIP() << "/proc/PID/syscall is not readable";
        ASSERT_EQ(pipe(m_data), 0);
        ASSERT_EQ(pipe(m_notify), 0);
    }
    void TearDown() override {
        for (int fd : {m_data[0], m_data[1], m_notify[0], m_notify[1]}) {
            if (fd >= 0) close(fd);
        }
    }
    // Runs body in a child whose signal handler interrupts blocked calls;
    // the child keeps only the data pipe's end with the given index.
    template <class BodyT>
    pid_t forkChild(int keep, BodyT body) {
        fflush(nullptr);
        pid_t pid = fork();
        if (pid == 0) {
            alarm(testsupport::c_WaitSeconds);
            interruptingHandler(m_notify[1]);
            close(m_data[1 - keep]);
            _exit(body(m_data[keep]));
        }
        close(m_data[keep]);
        m_data[keep] = -1;
        return pid;
    }
    int m_data[2] = {-1, -1};
    int m_notify[2] = {-1, -1};
};

TEST_F(FileStreamSignal, InterruptedReadIsRepeated) {
    pid_t pid = forkChild(0, [](int fd) {
        FileStreamC in(fd, FMODE_OPEN, FACCESS_READ, SHARE_NONE);
        char c = 0;
        return in.read(&c, 1) == 1 && c == 'x' ? 0 : 1;
    });
    interruptBlocked(pid, SYS_read, m_notify[0]);
    ASSERT_EQ(write(m_data[1], "x", 1), 1);
    EXPECT_EQ(exitCode(pid), 0);
}

TEST_F(FileStreamSignal, InterruptedWriteIsRepeated) {
    // Fill the pipe so that the child's write blocks before moving a byte.
    ASSERT_EQ(fcntl(m_data[1], F_SETFL, O_NONBLOCK), 0);
    char block[4096] = {};
    size_t filled = 0;
    for (;;) {
        ssize_t n = write(m_data[1], block, sizeof(block));
        if (n <= 0) break;
        filled += static_cast<size_t>(n);
    }
    ASSERT_EQ(fcntl(m_data[1], F_SETFL, 0), 0);
    pid_t pid = forkChild(1, [](int fd) {
        FileStreamC out(fd, FMODE_OPEN, FACCESS_WRITE, SHARE_NONE);
        return out.write("tail", 4) == 0 ? 0 : 1;
    });
    interruptBlocked(pid, SYS_write, m_notify[0]);
    size_t drained = 0;
    for (;;) {
        ssize_t n = read(m_data[0], block, sizeof(block));
        if (n <= 0) break;
        drained += static_cast<size_t>(n);
    }
    EXPECT_EQ(exitCode(pid), 0);
    EXPECT_EQ(drained, filled + 4);
}

}  // namespace
