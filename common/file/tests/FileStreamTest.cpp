// FileStreamC on real files: open modes and their failures, reading,
// writing, positioning, lengths and the descriptor helpers.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "common/cmnlib/tests/ExpectAssert.h"
#include "common/cmnlib/tests/ForkChild.h"
#include "common/file/FileErrors.h"
#include "common/file/FileStreamC.h"
#include "common/file/tests/FileTestUtil.h"

using filetest::recordedCodes;
using filetest::s;

namespace {

class FileStreamTest : public filetest::ErrBufFixture {
protected:
    std::string file(const std::string& name) const { return m_dir.file(name); }
    std::unique_ptr<IOStreamC> open(const std::string& name, FileOpenModeT mode, FileAccessT access,
                                    FileShareT sharing = SHARE_READWRITE) {
        return std::unique_ptr<IOStreamC>(
            FileStreamC::openFile(FileNameC(s(file(name))), mode, access, sharing, false));
    }
    cmntest::TempDirT m_dir;
};

struct OpenFailureT {
    const char* m_what;
    FileOpenModeT m_mode;
    FileAccessT m_access;
    const char* m_name;  // "exists" is made first, "dir" is a directory
    std::vector<ErrorT> m_codes;
};

TEST_F(FileStreamTest, OpenFailuresTable) {
    ASSERT_TRUE(cmntest::writeFile(file("exists"), "data"));
    ASSERT_EQ(mkdir(file("dir").c_str(), 0700), 0);
    const OpenFailureT cases[] = {
        {"missing file", FMODE_OPEN, FACCESS_READ, "missing", {0xE0000002, c_errOpenFile}},
        {"create new on existing",
         FMODE_CREATENEW,
         FACCESS_WRITE,
         "exists",
         {0xE0000011, c_errOpenFile}},
        {"truncate missing", FMODE_TRUNCATE, FACCESS_WRITE, "missing", {0xE0000002, c_errOpenFile}},
        {"append read-only", FMODE_APPEND, FACCESS_READ, "exists", {c_errAppendNoWrite}},
        {"unknown mode",
         static_cast<FileOpenModeT>(7),
         FACCESS_READ,
         "exists",
         {0xE0000009, c_errOpenFile}},
        {"directory for writing", FMODE_OPEN, FACCESS_WRITE, "dir", {0xE0000015, c_errOpenFile}},
        {"below a file",
         FMODE_OPENORCREATE,
         FACCESS_WRITE,
         "exists/x",
         {0xE0000014, c_errOpenFile}},
    };
    for (const OpenFailureT& c : cases) {
        SCOPED_TRACE(c.m_what);
        getErrBuf(2)->reset();
        EXPECT_EQ(open(c.m_name, c.m_mode, c.m_access), nullptr);
        EXPECT_EQ(recordedCodes(), c.m_codes);
    }
    EXPECT_EQ(cmntest::readFile(file("exists")), "data");
}

TEST_F(FileStreamTest, FailureTextsNameTheFile) {
    const std::string missing = file("m\xc3\xa9");
    EXPECT_EQ(open("m\xc3\xa9", FMODE_OPEN, FACCESS_READ), nullptr);
    ASSERT_EQ(getErrBuf(2)->count(), 2u);
    EXPECT_EQ(filetest::str(getErrBuf(2)->get(0)->message()), strerror(ENOENT));
    EXPECT_EQ(filetest::lastText(), "Failed to open file '" + missing + "'");
    getErrBuf(2)->reset();
    EXPECT_EQ(open("x", FMODE_APPEND, FACCESS_READ), nullptr);
    EXPECT_EQ(filetest::lastText(),
              "Attempted to open '" + file("x") + "' for appending without write access");
    EXPECT_FALSE(cmntest::readFile(file("x")).size());
}

struct ModeEffectT {
    FileOpenModeT m_mode;
    FileAccessT m_access;
    FileShareT m_sharing;
    bool m_existed;
    const char* m_contents;  // after opening
};

// What each mode leaves in a file that held "old", or in a new one.
TEST_F(FileStreamTest, ModeEffectsTable) {
    const ModeEffectT cases[] = {
        {FMODE_OPEN, FACCESS_READ, SHARE_NONE, true, "old"},
        {FMODE_OPENORCREATE, FACCESS_WRITE, SHARE_READ, true, "old"},
        {FMODE_OPENORCREATE, FACCESS_WRITE, SHARE_READ, false, ""},
        {FMODE_CREATE, FACCESS_WRITE, SHARE_NONE, true, ""},  // emptied under the lock
        {FMODE_CREATE, FACCESS_READ, SHARE_READ, true, ""},   // emptied by name
        {FMODE_CREATE, FACCESS_READ, SHARE_WRITE, true, ""},  // emptied on opening
        {FMODE_CREATE, FACCESS_WRITE, SHARE_READWRITE, false, ""},
        {FMODE_TRUNCATE, FACCESS_READWRITE, SHARE_NONE, true, ""},
        {FMODE_TRUNCATE, FACCESS_READ, SHARE_READ, true, ""},
        {FMODE_APPEND, FACCESS_WRITE, SHARE_READ, true, "old"},
        {FMODE_APPEND, FACCESS_WRITE, SHARE_NONE, false, ""},
        {FMODE_CREATENEW, FACCESS_WRITE, SHARE_NONE, false, ""},
    };
    int n = 0;
    for (const ModeEffectT& c : cases) {
        SCOPED_TRACE(n);
        const std::string name = "f" + std::to_string(n++);
        if (c.m_existed) {
            ASSERT_TRUE(cmntest::writeFile(file(name), "old"));
        }
        std::unique_ptr<IOStreamC> stream = open(name, c.m_mode, c.m_access, c.m_sharing);
        ASSERT_NE(stream, nullptr) << filetest::lastText();
        EXPECT_EQ(cmntest::readFile(file(name)), c.m_contents);
        EXPECT_EQ(stream->canRead(), (c.m_access & FACCESS_READ) != 0);
        EXPECT_EQ(stream->canWrite(), (c.m_access & FACCESS_WRITE) != 0);
        EXPECT_TRUE(stream->canSeek());
    }
    EXPECT_EQ(getErrBuf(2)->count(), 0u);
}

TEST_F(FileStreamTest, NewFilesGet0666LessTheMask) {
    mode_t old = umask(027);
    std::unique_ptr<IOStreamC> stream = open("new", FMODE_CREATE, FACCESS_WRITE);
    umask(old);
    ASSERT_NE(stream, nullptr);
    struct stat st;
    ASSERT_EQ(stat(file("new").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST_F(FileStreamTest, DescriptorIsCloseOnExec) {
    std::unique_ptr<IOStreamC> stream = open("f", FMODE_CREATE, FACCESS_READWRITE, SHARE_NONE);
    ASSERT_NE(stream, nullptr);
    int fd = static_cast<FileStreamC*>(stream.get())->fileHandle;
    EXPECT_NE(fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);
    EXPECT_EQ(FileStreamC::InheritNativeDesc(fd, true), 0);
    EXPECT_EQ(fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);
    EXPECT_EQ(FileStreamC::InheritNativeDesc(fd, false), 0);
    EXPECT_NE(fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);
    EXPECT_EQ(FileStreamC::InheritNativeDesc(-1, true), 0xE0000009);
}

TEST_F(FileStreamTest, WriteSeekReadAndLength) {
    std::unique_ptr<IOStreamC> stream = open("f", FMODE_CREATENEW, FACCESS_READWRITE);
    ASSERT_NE(stream, nullptr);
    const std::string data(3000, 'x');
    EXPECT_EQ(stream->write(data.data(), static_cast<FileXferT>(data.size())), 0);
    EXPECT_EQ(stream->position(), 3000);
    EXPECT_EQ(stream->length(), 3000);
    EXPECT_EQ(stream->seek(0, FROM_END), 3000);
    EXPECT_EQ(stream->seek(-1000, FROM_CURRENT), 2000);
    char buf[2048];
    EXPECT_EQ(stream->read(buf, sizeof(buf)), 1000);
    EXPECT_EQ(stream->read(buf, sizeof(buf)), 0);  // the end
    EXPECT_EQ(stream->seek(10, FROM_BEGINNING), 10);
    EXPECT_EQ(stream->read(buf, 0), 0);
    EXPECT_EQ(stream->setLength(5), 0);
    EXPECT_EQ(stream->length(), 5);
    EXPECT_EQ(stream->flush(), 0);
    EXPECT_EQ(stream->seek(-1, FROM_BEGINNING), -1);
    EXPECT_EQ(recordedCodes(), std::vector<ErrorT>{0xE0000016});  // EINVAL
}

TEST_F(FileStreamTest, AppendWritesLandAtTheEnd) {
    ASSERT_TRUE(cmntest::writeFile(file("log"), "xyz"));
    std::unique_ptr<IOStreamC> stream = open("log", FMODE_APPEND, FACCESS_READWRITE, SHARE_NONE);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->position(), 3);
    EXPECT_EQ(stream->write("abc", 3), 0);
    EXPECT_EQ(stream->seek(0, FROM_BEGINNING), 0);
    EXPECT_EQ(stream->write("1", 1), 0);
    EXPECT_EQ(cmntest::readFile(file("log")), "xyzabc1");
}

TEST_F(FileStreamTest, OperationsWithoutTheRightAccess) {
    ASSERT_TRUE(cmntest::writeFile(file("f"), "data"));
    std::unique_ptr<IOStreamC> writeOnly = open("f", FMODE_OPEN, FACCESS_WRITE);
    std::unique_ptr<IOStreamC> readOnly = open("f", FMODE_OPEN, FACCESS_READ);
    ASSERT_TRUE(writeOnly && readOnly);
    char buf[8];
    EXPECT_EQ(writeOnly->read(buf, sizeof(buf)), -1);
    EXPECT_EQ(readOnly->write("x", 1), c_errStreamNoWrite);
    EXPECT_EQ(readOnly->setLength(0), c_errStreamNoResize);
    EXPECT_EQ(readOnly->flush(), 0);
    EXPECT_EQ(recordedCodes(),
              (std::vector<ErrorT>{c_errStreamNoRead, c_errStreamNoWrite, c_errStreamNoResize}));
    EXPECT_EQ(filetest::lastText(), "Attempted to set length on non-resizable stream");
    EXPECT_EQ(cmntest::readFile(file("f")), "data");
}

TEST_F(FileStreamTest, ClosedStreamRefusesEverything) {
    std::unique_ptr<IOStreamC> stream = open("f", FMODE_CREATE, FACCESS_READWRITE);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->close(), 0);
    EXPECT_EQ(stream->close(), 0);
    EXPECT_FALSE(stream->canRead() || stream->canWrite() || stream->canSeek());
    char buf[4];
    EXPECT_EQ(stream->read(buf, 4), -1);
    EXPECT_EQ(stream->write("x", 1), c_errStreamNoWrite);
    EXPECT_EQ(stream->seek(0, FROM_BEGINNING), -1);
    EXPECT_EQ(stream->length(), -1);
    EXPECT_EQ(stream->setLength(0), c_errStreamNoResize);
    EXPECT_EQ(stream->flush(), 0);
    EXPECT_EQ(recordedCodes(),
              (std::vector<ErrorT>{c_errStreamNoRead, c_errStreamNoWrite, c_errStreamNoSeek,
                                   c_errStreamLength, c_errStreamNoResize}));
}

TEST_F(FileStreamTest, StreamOverAPipe) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    FileStreamC in(fds[0], FMODE_OPEN, FACCESS_READ, SHARE_NONE);
    FileStreamC out(fds[1], FMODE_OPEN, FACCESS_WRITE, SHARE_NONE);
    EXPECT_EQ(out.write("hi", 2), 0);
    char buf[4];
    EXPECT_EQ(in.read(buf, sizeof(buf)), 2);
    EXPECT_EQ(in.seek(0, FROM_CURRENT), -1);
    EXPECT_EQ(recordedCodes(), std::vector<ErrorT>{0xE000001D});  // ESPIPE
    EXPECT_EQ(out.close(), 0);
    EXPECT_EQ(in.read(buf, sizeof(buf)), 0);
}

TEST_F(FileStreamTest, DescriptorHelpers) {
    EXPECT_TRUE(FileStreamC::NativeDescIsValid(0));
    EXPECT_FALSE(FileStreamC::NativeDescIsValid(-1));
    EXPECT_EQ(FileStreamC::InvalidNativeDesc(), -1);
    EXPECT_EQ(FileStreamC::NativeStdIn(), 0);
    EXPECT_EQ(FileStreamC::NativeStdOut(), 1);
    EXPECT_EQ(FileStreamC::NativeStdErr(), 2);
    int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(FileStreamC::CloseNativeDesc(fd), 0);
    EXPECT_EQ(FileStreamC::CloseNativeDesc(fd), 0xE0000009);
    EXPECT_EQ(recordedCodes(), std::vector<ErrorT>{0xE0000009});
}

TEST_F(FileStreamTest, WrappedInvalidDescriptor) {
    FileStreamC stream(-1, FMODE_OPEN, FACCESS_READWRITE, SHARE_NONE);
    EXPECT_FALSE(stream.canRead() || stream.canWrite() || stream.canSeek());
    EXPECT_EQ(stream.length(), -1);
    EXPECT_EQ(stream.close(), 0);
}

// Broken preconditions report and go on with the documented value.
TEST_F(FileStreamTest, InvalidWhenceCountsAsFromTheBeginning) {
    const std::string path = file("f");
    ASSERT_TRUE(cmntest::writeFile(path, "abcdef"));
    cmntest::AssertRunT run = cmntest::runContinuingAssert([&path] {
        std::unique_ptr<IOStreamC> st(
            FileStreamC::openFile(FileNameC(s(path)), FMODE_OPEN, FACCESS_READ, SHARE_READ, false));
        if (!st || st->seek(4, FROM_END) != 10) return 1;
        return st->seek(2, static_cast<WhenceT>(3)) == 2 ? 0 : 2;
    });
    EXPECT_EQ(run.m_answer, 0);
    EXPECT_NE(run.m_log.find("Assertion (Invalid whence value) failed"), std::string::npos);
}

TEST_F(FileStreamTest, InvalidAccessCountsAsReadOnly) {
    const std::string path = file("f");
    ASSERT_TRUE(cmntest::writeFile(path, "abc"));
    cmntest::AssertRunT run = cmntest::runContinuingAssert([&path] {
        std::unique_ptr<IOStreamC> st(FileStreamC::openFile(
            FileNameC(s(path)), FMODE_OPEN, static_cast<FileAccessT>(0), SHARE_WRITE, false));
        if (!st) return 1;
        int flags = fcntl(static_cast<FileStreamC*>(st.get())->fileHandle, F_GETFL);
        return (flags & O_ACCMODE) == O_RDONLY ? 0 : 2;
    });
    EXPECT_EQ(run.m_answer, 0);
    EXPECT_NE(run.m_log.find("Assertion (Invalid access argument) failed"), std::string::npos);
}

}  // namespace
