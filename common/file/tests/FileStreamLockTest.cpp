// Sharing modes between processes: the whole-file locks of openFile held by
// a forked child (or by python3's fcntl.lockf), tried from this process.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "common/cmnlib/tests/ForkChild.h"
#include "common/file/FileErrors.h"
#include "common/file/FileStreamC.h"
#include "common/file/tests/FileTestUtil.h"
#include "common/testsupport/WaitLimit.h"

using filetest::recordedCodes;
using filetest::s;

namespace {

IOStreamC* openPath(const std::string& path, FileOpenModeT mode, FileAccessT access,
                    FileShareT sharing, bool wait) {
    return FileStreamC::openFile(FileNameC(s(path)), mode, access, sharing, wait);
}

// One byte from fd, waiting at most 30 seconds; '\0' at the end or the limit.
char readByte(int fd) {
    char c = 0;
    ssize_t n = -1;
    const testsupport::DeadlineC deadline;
    do {
        if (!testsupport::pollUntil(fd, POLLIN, deadline)) return '\0';
        n = read(fd, &c, 1);
    } while (n < 0 && errno == EINTR);
    return n == 1 ? c : '\0';
}

// A forked child shares the parent's open files, and with them their locks:
// it lets go of the one the parent holds.
void dropInherited(IOStreamC* stream) { close(static_cast<FileStreamC*>(stream)->fileHandle); }

// A child process that opens the file and keeps the stream open until it
// is released (or the holder is destroyed). It first closes what it
// inherited, so that only its own stream holds locks.
class LockHolderT {
public:
    LockHolderT(const std::string& path, FileOpenModeT mode, FileAccessT access,
                FileShareT sharing) {
        int report[2];
        int release[2];
        if (pipe(report) != 0 || pipe(release) != 0) return;
        fflush(nullptr);
        m_pid = fork();
        if (m_pid == 0) {
            for (int fd = 3; fd < 1024; ++fd) {
                if (fd != report[1] && fd != release[0]) close(fd);
            }
            alarm(testsupport::c_WaitSeconds);  // never outlives a broken test
            IOStreamC* stream = openPath(path, mode, access, sharing, false);
            char answer = stream != nullptr ? 'y' : 'n';
            if (write(report[1], &answer, 1) != 1) _exit(3);
            readByte(release[0]);
            delete stream;
            _exit(0);
        }
        close(report[1]);
        close(release[0]);
        m_release = release[1];
        m_opened = readByte(report[0]) == 'y';
        close(report[0]);
    }
    ~LockHolderT() { release(); }
    bool opened() const { return m_opened; }
    void release() {
        if (m_release >= 0) {
            close(m_release);
            m_release = -1;
        }
        if (m_pid > 0) {
            int status = 0;
            if (!testsupport::waitChildUntil(m_pid, status, testsupport::DeadlineC())) {
                ADD_FAILURE() << testsupport::waitedFor("the lock holder to end");
            }
            m_pid = -1;
        }
    }

private:
    pid_t m_pid = -1;
    int m_release = -1;
    bool m_opened = false;
};

class FileLockTest : public filetest::ErrBufFixture {
protected:
    void SetUp() override {
        ErrBufFixture::SetUp();
        m_path = m_dir.file("locked");
        ASSERT_TRUE(cmntest::writeFile(m_path, "keep"));
    }
    cmntest::TempDirT m_dir;
    std::string m_path;
};

struct MatrixCaseT {
    FileShareT m_held;
    FileShareT m_tried;
    bool m_opens;
};

const char* shareName(FileShareT s) {
    static const char* const names[] = {"NONE", "READ", "WRITE", "READWRITE"};
    return names[s];
}

TEST_F(FileLockTest, SharingMatrixAcrossProcesses) {
    const MatrixCaseT cases[] = {
        {SHARE_NONE, SHARE_NONE, false},     {SHARE_NONE, SHARE_READ, false},
        {SHARE_READ, SHARE_NONE, false},     {SHARE_READ, SHARE_READ, true},
        {SHARE_NONE, SHARE_WRITE, true},     {SHARE_NONE, SHARE_READWRITE, true},
        {SHARE_READ, SHARE_READWRITE, true}, {SHARE_WRITE, SHARE_NONE, true},
        {SHARE_READWRITE, SHARE_READ, true},
    };
    for (const MatrixCaseT& c : cases) {
        SCOPED_TRACE(std::string(shareName(c.m_held)) + " held, " + shareName(c.m_tried));
        getErrBuf(2)->reset();
        LockHolderT holder(m_path, FMODE_OPEN, FACCESS_READ, c.m_held);
        ASSERT_TRUE(holder.opened());
        std::unique_ptr<IOStreamC> mine(
            openPath(m_path, FMODE_OPEN, FACCESS_READ, c.m_tried, false));
        EXPECT_EQ(mine != nullptr, c.m_opens);
        if (!c.m_opens) {
            EXPECT_EQ(recordedCodes(), (std::vector<ErrorT>{0xE000000B, c_errOpenFile}));
        }
    }
}

TEST_F(FileLockTest, WriteOnlyWithSharedLockStillLocks) {
    LockHolderT holder(m_path, FMODE_OPEN, FACCESS_WRITE, SHARE_READ);
    ASSERT_TRUE(holder.opened());
    EXPECT_EQ(openPath(m_path, FMODE_OPEN, FACCESS_WRITE, SHARE_NONE, false), nullptr);
    std::unique_ptr<IOStreamC> reader(
        openPath(m_path, FMODE_OPEN, FACCESS_READ, SHARE_READ, false));
    EXPECT_NE(reader, nullptr);
}

TEST_F(FileLockTest, DeferredTruncationWaitsForTheLock) {
    {
        LockHolderT holder(m_path, FMODE_OPEN, FACCESS_READ, SHARE_NONE);
        ASSERT_TRUE(holder.opened());
        EXPECT_EQ(openPath(m_path, FMODE_CREATE, FACCESS_WRITE, SHARE_NONE, false), nullptr);
        EXPECT_EQ(openPath(m_path, FMODE_TRUNCATE, FACCESS_READ, SHARE_READ, false), nullptr);
        EXPECT_EQ(cmntest::readFile(m_path), "keep");
        std::unique_ptr<IOStreamC> now(
            openPath(m_path, FMODE_CREATE, FACCESS_WRITE, SHARE_WRITE, false));
        EXPECT_NE(now, nullptr);
        EXPECT_EQ(cmntest::readFile(m_path), "");
    }
    ASSERT_TRUE(cmntest::writeFile(m_path, "again"));
    std::unique_ptr<IOStreamC> free(
        openPath(m_path, FMODE_CREATE, FACCESS_WRITE, SHARE_NONE, false));
    EXPECT_NE(free, nullptr);
    EXPECT_EQ(cmntest::readFile(m_path), "");
}

// Whether /proc/locks shows a process waiting for a lock on the inode.
bool someoneWaitsOn(ino_t inode) {
    std::ifstream locks("/proc/locks");
    std::string line;
    const std::string tag = ":" + std::to_string(inode) + " ";
    while (std::getline(locks, line)) {
        if (line.find("->") != std::string::npos && line.find(tag) != std::string::npos) {
            return true;
        }
    }
    return false;
}

// A child that opens the file waiting for the lock held by this process
// and answers whether body(stream) found what it expected.
class WaiterT {
public:
    template <class BodyT>
    WaiterT(IOStreamC* held, const std::string& path, BodyT body) {
        struct stat st;
        if (stat(path.c_str(), &st) != 0 || pipe(m_report) != 0) return;
        fflush(nullptr);
        m_pid = fork();
        if (m_pid == 0) {
            close(m_report[0]);
            dropInherited(held);
            alarm(testsupport::c_WaitSeconds);
            getErrBuf(2)->reset();
            IOStreamC* stream = openPath(path, FMODE_CREATE, FACCESS_WRITE, SHARE_NONE, true);
            char answer = body(stream) ? 'y' : 'n';
            delete stream;
            _exit(write(m_report[1], &answer, 1) == 1 ? 0 : 3);
        }
        close(m_report[1]);
        for (int i = 0; i < 2000 && !m_waiting; ++i) {
            m_waiting = someoneWaitsOn(st.st_ino);
            if (!m_waiting) usleep(5000);
        }
    }
    ~WaiterT() {
        close(m_report[0]);
        int status = 0;
        if (m_pid > 0 && !testsupport::waitChildUntil(m_pid, status, testsupport::DeadlineC())) {
            ADD_FAILURE() << testsupport::waitedFor("the waiting child to end");
        }
    }
    // Whether the child is seen waiting for the lock.
    bool waiting() const { return m_waiting; }
    // Whether the child has answered yet.
    bool answered() {
        struct pollfd pfd = {m_report[0], POLLIN, 0};
        return poll(&pfd, 1, 0) != 0;
    }
    char answer() { return readByte(m_report[0]); }

private:
    pid_t m_pid = -1;
    int m_report[2] = {-1, -1};
    bool m_waiting = false;
};

TEST_F(FileLockTest, WaitingOpenGetsTheLockWhenTheHolderCloses) {
    std::unique_ptr<IOStreamC> held(openPath(m_path, FMODE_OPEN, FACCESS_READ, SHARE_NONE, false));
    ASSERT_NE(held, nullptr);
    const std::string path = m_path;
    WaiterT waiter(held.get(), m_path, [&path](IOStreamC* stream) {
        return stream != nullptr && cmntest::readFile(path).empty();
    });
    EXPECT_TRUE(waiter.waiting());
    EXPECT_FALSE(waiter.answered());
    EXPECT_EQ(cmntest::readFile(m_path), "keep");  // emptied only once locked
    held.reset();
    EXPECT_EQ(waiter.answer(), 'y');
}

// The locks belong to each stream's own open file: another descriptor of
// the file being closed in this process does not drop them, and two
// streams of this process exclude each other.
TEST_F(FileLockTest, LocksBelongToTheStreamNotTheProcess) {
    std::unique_ptr<IOStreamC> a(openPath(m_path, FMODE_OPEN, FACCESS_READ, SHARE_READ, false));
    std::unique_ptr<IOStreamC> b(openPath(m_path, FMODE_OPEN, FACCESS_READ, SHARE_READ, false));
    ASSERT_TRUE(a && b);
    b.reset();
    int fd = ::open(m_path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    close(fd);
    {
        LockHolderT other(m_path, FMODE_OPEN, FACCESS_READ, SHARE_NONE);
        EXPECT_FALSE(other.opened());
    }
    EXPECT_EQ(openPath(m_path, FMODE_OPEN, FACCESS_READ, SHARE_NONE, false), nullptr);
    EXPECT_EQ(recordedCodes(), (std::vector<ErrorT>{0xE000000B, c_errOpenFile}));
    a.reset();
    LockHolderT other(m_path, FMODE_OPEN, FACCESS_READ, SHARE_NONE);
    EXPECT_TRUE(other.opened());
}

// A file replaced under its name while the opener waited is not the file
// asked for: the open fails as EAGAIN.
TEST_F(FileLockTest, FileReplacedWhileWaiting) {
    std::unique_ptr<IOStreamC> held(openPath(m_path, FMODE_OPEN, FACCESS_READ, SHARE_NONE, false));
    ASSERT_NE(held, nullptr);
    WaiterT waiter(held.get(), m_path, [](IOStreamC* stream) {
        return stream == nullptr &&
               recordedCodes() == std::vector<ErrorT>{0xE000000B, c_errOpenFile};
    });
    EXPECT_TRUE(waiter.waiting());
    const std::string fresh = m_dir.file("fresh");
    ASSERT_TRUE(cmntest::writeFile(fresh, "new"));
    ASSERT_EQ(rename(fresh.c_str(), m_path.c_str()), 0);
    held.reset();
    EXPECT_EQ(waiter.answer(), 'y');
    EXPECT_EQ(cmntest::readFile(m_path), "new");
}

// Runs python3 with script and the file name; its standard input and
// output are pipes. False when python3 cannot be started.
struct PythonT {
    pid_t m_pid = -1;
    int m_in = -1;
    int m_out = -1;
};

bool startPython(const char* script, const std::string& path, PythonT& py) {
    int in[2];
    int out[2];
    if (pipe(in) != 0 || pipe(out) != 0) return false;
    fflush(nullptr);
    py.m_pid = fork();
    if (py.m_pid == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        close(in[1]);
        close(out[0]);
        execlp("python3", "python3", "-c", script, path.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(in[0]);
    close(out[1]);
    py.m_in = in[1];
    py.m_out = out[0];
    return py.m_pid > 0;
}

// Reads the child's output to its end before closing, so a child still
// writing never meets a closed pipe.
int finishPython(PythonT& py) {
    close(py.m_in);
    while (readByte(py.m_out) != '\0') {
    }
    close(py.m_out);
    return testsupport::childExitStatus(py.m_pid);
}

// Classic fcntl locks of another program (lockf) and the stream's locks
// exclude each other in both directions.
TEST_F(FileLockTest, ClassicLocksOfOtherProgramsConflict) {
    const char* holdScript =
        "import fcntl, sys\n"
        "f = open(sys.argv[1], 'r+')\n"
        "fcntl.lockf(f, fcntl.LOCK_EX | fcntl.LOCK_NB)\n"
        "print('L', flush=True)\n"
        "sys.stdin.read()\n";
    PythonT py;
    ASSERT_TRUE(startPython(holdScript, m_path, py));
    if (readByte(py.m_out) != 'L') {
        finishPython(py);
        GTEST_SKIP() << "python3 with fcntl is not available";
    }
    EXPECT_EQ(openPath(m_path, FMODE_OPEN, FACCESS_READ, SHARE_READ, false), nullptr);
    EXPECT_EQ(recordedCodes(), (std::vector<ErrorT>{0xE000000B, c_errOpenFile}));
    EXPECT_EQ(finishPython(py), 0);

    const char* tryScript =
        "import fcntl, sys\n"
        "f = open(sys.argv[1], 'r+')\n"
        "try:\n"
        "    fcntl.lockf(f, fcntl.LOCK_EX | fcntl.LOCK_NB)\n"
        "except OSError:\n"
        "    print('B', flush=True); sys.exit(0)\n"
        "print('L', flush=True)\n";
    std::unique_ptr<IOStreamC> held(openPath(m_path, FMODE_OPEN, FACCESS_READ, SHARE_NONE, false));
    ASSERT_NE(held, nullptr);
    PythonT busy;
    ASSERT_TRUE(startPython(tryScript, m_path, busy));
    EXPECT_EQ(readByte(busy.m_out), 'B');
    EXPECT_EQ(finishPython(busy), 0);
}

}  // namespace
