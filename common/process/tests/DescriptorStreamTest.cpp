// FDInputStreamC, FDOutputStreamC and CommPipeC over real descriptors.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "common/cmnlib/tests/ForkChild.h"
#include "common/file/tests/FileTestUtil.h"
#include "common/process/CommPipeC.h"
#include "common/process/FDInputStreamC.h"
#include "common/process/FDOutputStreamC.h"
#include "common/testsupport/WaitLimit.h"

using filetest::recordedCodes;

namespace {

class DescriptorStreamTest : public filetest::ErrBufFixture {
protected:
    cmntest::TempDirT m_dir;
};

bool isOpen(int fd) { return fcntl(fd, F_GETFD) >= 0; }

bool closeOnExec(int fd) { return (fcntl(fd, F_GETFD) & FD_CLOEXEC) != 0; }

TEST_F(DescriptorStreamTest, NoDescriptor) {
    FDInputStreamC in(-1, true);
    FDOutputStreamC out(-1, true);
    U8BitT byte = 0;
    EXPECT_EQ(in.read(&byte, 1), -1);
    EXPECT_EQ(in.length(), -1);
    EXPECT_EQ(out.write(&byte, 1), 0xE0CB0008);
    EXPECT_EQ(out.setLength(0), 0xE0CB000B);
    EXPECT_EQ(out.flush(), 0);
    EXPECT_EQ(in.close(), 0);
    EXPECT_EQ(out.close(), 0);
    EXPECT_EQ(recordedCodes(),
              (std::vector<ErrorT>{0xE0CB0006, 0xE0CB0005, 0xE0CB0008, 0xE0CB000B}));
}

TEST_F(DescriptorStreamTest, FileWrittenTruncatedAndRead) {
    const std::string path = m_dir.file("data");
    int wfd = open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(wfd, 0);
    {
        FDOutputStreamC out(wfd, true);
        ASSERT_EQ(out.write("0123456789", 10), 0);
        EXPECT_EQ(out.flush(), 0);
        EXPECT_EQ(out.setLength(4), 0);
    }
    EXPECT_FALSE(isOpen(wfd));
    int rfd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(rfd, 0);
    FDInputStreamC in(rfd, true);
    EXPECT_EQ(in.length(), 4);
    char text[16] = {};
    EXPECT_EQ(in.read(text, sizeof text), 4);
    EXPECT_EQ(std::string(text), "0123");
    EXPECT_EQ(in.read(text, sizeof text), 0);
    EXPECT_TRUE(recordedCodes().empty());
}

TEST_F(DescriptorStreamTest, SystemFailuresAreRecorded) {
    const std::string path = m_dir.file("data");
    ASSERT_TRUE(cmntest::writeFile(path, "abc"));
    int rfd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    int wfd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(rfd, 0);
    ASSERT_GE(wfd, 0);
    FDInputStreamC wrongIn(wfd, true);
    FDOutputStreamC wrongOut(rfd, true);
    U8BitT byte = 0;
    EXPECT_EQ(wrongIn.read(&byte, 1), -1);
    EXPECT_EQ(wrongOut.write(&byte, 1), 0xE0000000u | EBADF);
    EXPECT_EQ(wrongOut.setLength(0), 0xE0000000u | EINVAL);
    EXPECT_EQ(recordedCodes(), (std::vector<ErrorT>{0xE0000000u | EBADF, 0xE0000000u | EBADF,
                                                    0xE0000000u | EINVAL}));
}

TEST_F(DescriptorStreamTest, CloseOnDestructionAndReplacedDescriptor) {
    int fds[2];
    ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0);
    {
        FDInputStreamC kept(fds[0], false);
        FDOutputStreamC replaced(fds[1], true);
        replaced.descriptor(-1);
        EXPECT_EQ(replaced.descriptor(), -1);
    }
    EXPECT_TRUE(isOpen(fds[0]));
    EXPECT_TRUE(isOpen(fds[1]));
    {
        FDInputStreamC in(fds[0], true);
        FDOutputStreamC out(fds[1], true);
        EXPECT_EQ(out.close(), 0);
        EXPECT_EQ(out.descriptor(), -1);
        EXPECT_FALSE(isOpen(fds[1]));
    }
    EXPECT_FALSE(isOpen(fds[0]));
}

// fsync cannot synchronise a pipe; there is nothing to flush, so flush
// answers success instead of the system's EINVAL.
TEST_F(DescriptorStreamTest, FlushOfAPipeSucceeds) {
    CommPipeC pipe(false, false);
    EXPECT_EQ(pipe.writeEnd().flush(), 0);
    EXPECT_TRUE(recordedCodes().empty());
}

TEST_F(DescriptorStreamTest, PipeCarriesBytesUntilTheWriteEndCloses) {
    CommPipeC pipe(false, false);
    ASSERT_GE(pipe.readEnd().descriptor(), 3);
    ASSERT_GE(pipe.writeEnd().descriptor(), 3);
    EXPECT_TRUE(closeOnExec(pipe.readEnd().descriptor()));
    EXPECT_TRUE(closeOnExec(pipe.writeEnd().descriptor()));
    ASSERT_EQ(pipe.writeEnd().write("ping", 4), 0);
    char text[8] = {};
    EXPECT_EQ(pipe.readEnd().read(text, sizeof text), 4);
    EXPECT_EQ(std::string(text, 4), "ping");
    EXPECT_EQ(pipe.writeEnd().close(), 0);
    EXPECT_EQ(pipe.readEnd().read(text, sizeof text), 0);
    EXPECT_TRUE(recordedCodes().empty());
}

// Started with its standard streams closed, a process still gets pipe ends
// that cannot be mistaken for them.
TEST_F(DescriptorStreamTest, PipeEndsStayAboveTheStandardStreams) {
    cmntest::ChildResultT result = cmntest::runChild(m_dir.path(), "", [] {
        close(0);
        close(1);
        close(2);
        CommPipeC pipe(true, true);
        const int r = pipe.readEnd().descriptor();
        const int w = pipe.writeEnd().descriptor();
        if (r < 3 || w < 3) return 1;
        if (isOpen(0) || isOpen(1) || isOpen(2)) return 2;
        if (closeOnExec(r) || closeOnExec(w)) return 3;
        return 0;
    });
    EXPECT_TRUE(result.m_exited);
    EXPECT_EQ(result.m_code, 0);
}

// A child started afterwards inherits only the write end; once the
// parent's copy is closed and the child has ended, the read end is at its end.
TEST_F(DescriptorStreamTest, ChildInheritsOnlyTheEndAskedFor) {
    CommPipeC pipe(false, true);
    const int r = pipe.readEnd().descriptor();
    const int w = pipe.writeEnd().descriptor();
    EXPECT_TRUE(closeOnExec(r));
    EXPECT_FALSE(closeOnExec(w));
    const std::string script = "test ! -e /proc/self/fd/" + std::to_string(r) +
                               " && test -e /proc/self/fd/" + std::to_string(w) +
                               " && printf inherited >&" + std::to_string(w);
    pid_t pid = fork();
    if (pid == 0) {
        execl("/bin/sh", "sh", "-c", script.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    ASSERT_GT(pid, 0);
    EXPECT_EQ(pipe.writeEnd().close(), 0);
    int status = -1;
    ASSERT_TRUE(testsupport::waitChildUntil(pid, status, testsupport::DeadlineC()))
        << testsupport::waitedFor("the forked child");
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    std::string got;
    char chunk[64];
    FileXferT n;
    while ((n = pipe.readEnd().read(chunk, sizeof chunk)) > 0) {
        got.append(chunk, static_cast<size_t>(n));
    }
    EXPECT_EQ(n, 0);
    EXPECT_EQ(got, "inherited");
}

}  // namespace
