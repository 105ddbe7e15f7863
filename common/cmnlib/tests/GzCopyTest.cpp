// gzip copies of plain files, checked with zlib and the gzip tool, and every
// failure path leaving the destination as it was.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <random>
#include <set>
#include <string>

#include "common/cmnlib/GzAlloc.h"
#include "common/cmnlib/GzCopy.h"
#include "common/cmnlib/tests/ForkChild.h"

namespace {

using cmntest::readFile;
using cmntest::TempDirT;
using cmntest::writeFile;

std::set<std::string> namesIn(const std::string& dir) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        names.insert(entry.path().filename().string());
    return names;
}

size_t openDescriptors() {
    size_t count = 0;
    for (auto it = std::filesystem::directory_iterator("/proc/self/fd");
         it != std::filesystem::directory_iterator(); ++it)
        ++count;
    return count;
}

// Standard output of a shell command, and its exit status.
std::string toolOutput(const std::string& command, int* status) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return out;
    char buf[4096];
    size_t got;
    while ((got = fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, got);
    *status = pclose(pipe);
    return out;
}

// Decompressed with zlib's own reader.
std::string gunzip(const std::string& path) {
    std::string out;
    gzFile gz = gzopen(path.c_str(), "rb");
    if (gz == nullptr) return "<unreadable>";
    char buf[4096];
    int got;
    while ((got = gzread(gz, buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(got));
    if (got < 0) out = "<corrupt>";
    gzclose(gz);
    return out;
}

std::string randomBytes(size_t size) {
    std::mt19937 gen(12345);
    std::string data(size, '\0');
    for (char& c : data) c = static_cast<char>(gen());
    return data;
}

std::string textBytes(size_t size) {
    std::string data;
    while (data.size() < size) data += "<Package name=\"libc6\" version=\"2.36\"/>\n";
    data.resize(size);
    return data;
}

struct ContentCaseT {
    const char* m_name;
    std::string m_data;
};

TEST(GzCopyTest, CopiesDecompressToTheSourceBytes) {
    const ContentCaseT cases[] = {
        {"empty", ""},
        {"one byte", "x"},
        {"one chunk", textBytes(8192)},
        {"one chunk and a byte", textBytes(8193)},
        {"text", textBytes(300000)},
        {"incompressible", randomBytes(1 << 20)},
    };
    for (const ContentCaseT& c : cases) {
        SCOPED_TRACE(c.m_name);
        TempDirT dir;
        std::string from = dir.file("inv.sxi");
        std::string to = dir.file("inv.sxi.gz");
        ASSERT_TRUE(writeFile(from, c.m_data));
        ASSERT_EQ(Z_OK, gzcopy(from.c_str(), to.c_str()));
        EXPECT_EQ(c.m_data, gunzip(to));
        int status = -1;
        EXPECT_EQ(c.m_data, toolOutput("gzip -dc " + to, &status));
        EXPECT_EQ(0, status);
        EXPECT_EQ(0, system(("gzip -t " + to).c_str()));
        EXPECT_EQ((std::set<std::string>{"inv.sxi", "inv.sxi.gz"}), namesIn(dir.path()));
    }
}

TEST(GzCopyTest, HeaderHasNoTimeAndUnixOrigin) {
    TempDirT dir;
    std::string from = dir.file("a");
    std::string to = dir.file("a.gz");
    ASSERT_TRUE(writeFile(from, textBytes(1000)));
    ASSERT_EQ(Z_OK, gzcopy(from.c_str(), to.c_str()));
    std::string gz = readFile(to);
    ASSERT_GE(gz.size(), 18u);
    const unsigned char header[10] = {0x1F, 0x8B, 8, 0, 0, 0, 0, 0, 0, 3};
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(header), 10), gz.substr(0, 10));
}

TEST(GzCopyTest, ReplacesAnExistingDestination) {
    TempDirT dir;
    std::string from = dir.file("a");
    std::string to = dir.file("a.gz");
    ASSERT_TRUE(writeFile(from, "new inventory"));
    ASSERT_TRUE(writeFile(to, "old contents"));
    ASSERT_EQ(Z_OK, gzcopy(from.c_str(), to.c_str()));
    EXPECT_EQ("new inventory", gunzip(to));
}

// The mode of a plain create, never writable by group or others.
TEST(GzCopyTest, DestinationGetsThePlainCreateMode) {
    const struct {
        mode_t m_umask;
        mode_t m_mode;
    } cases[] = {{022, 0644}, {077, 0600}, {0, 0644}, {002, 0644}};
    for (const auto& c : cases) {
        TempDirT dir;
        std::string from = dir.file("a");
        std::string to = dir.file("a.gz");
        ASSERT_TRUE(writeFile(from, "data"));
        mode_t old = umask(c.m_umask);
        int result = gzcopy(from.c_str(), to.c_str());
        umask(old);
        ASSERT_EQ(Z_OK, result);
        struct stat st;
        ASSERT_EQ(0, stat(to.c_str(), &st));
        EXPECT_EQ(c.m_mode, st.st_mode & 07777) << std::oct << c.m_umask;
    }
}

struct FailureCaseT {
    const char* m_name;
    const char* m_source;       // relative to the directory; "." is the directory itself
    const char* m_destination;  // relative to the directory
    int m_errno;
};

// Nothing new in the directory, an existing destination untouched, no
// descriptor left open and errno kept for the caller.
TEST(GzCopyTest, FailuresLeaveNothingBehind) {
    const FailureCaseT cases[] = {
        {"missing source", "missing", "out.gz", ENOENT},
        {"missing source, existing destination", "missing", "old.gz", ENOENT},
        {"destination directory missing", "src", "nodir/out.gz", ENOENT},
        {"source is a folder", ".", "old.gz", EINVAL},
        {"source is a link", "link", "old.gz", ELOOP},
        {"source is a pipe (not waited on)", "pipe", "old.gz", EINVAL},
    };
    for (const FailureCaseT& c : cases) {
        SCOPED_TRACE(c.m_name);
        TempDirT dir;
        ASSERT_TRUE(writeFile(dir.file("src"), textBytes(20000)));
        ASSERT_TRUE(writeFile(dir.file("old.gz"), "previous"));
        std::filesystem::create_symlink(dir.file("src"), dir.file("link"));
        ASSERT_EQ(0, mkfifo(dir.file("pipe").c_str(), 0600));
        std::set<std::string> before = namesIn(dir.path());
        size_t fds = openDescriptors();
        std::string from = std::string(c.m_source) == "." ? dir.path() : dir.file(c.m_source);
        errno = 0;
        EXPECT_EQ(Z_ERRNO, gzcopy(from.c_str(), dir.file(c.m_destination).c_str()));
        EXPECT_EQ(c.m_errno, errno);
        EXPECT_EQ(before, namesIn(dir.path()));
        EXPECT_EQ("previous", readFile(dir.file("old.gz")));
        EXPECT_EQ(fds, openDescriptors());
    }
}

// What was opened is compressed: a name swapped afterwards for a link to
// another file (as someone who may write in the folder could) changes
// nothing, and the descriptor stays the caller's.
TEST(GzCopyTest, TheOpenDescriptorIsCompressedWhateverTheNameBecomes) {
    TempDirT dir;
    const std::string written = textBytes(30000);
    ASSERT_TRUE(writeFile(dir.file("inventory"), written));
    ASSERT_TRUE(writeFile(dir.file("secret"), "not for the copy"));
    const int fd = open(dir.file("inventory").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(0, unlink(dir.file("inventory").c_str()));
    std::filesystem::create_symlink(dir.file("secret"), dir.file("inventory"));
    char first = 0;
    ASSERT_EQ(1, read(fd, &first, 1));  // an offset past the start is no matter
    EXPECT_EQ(Z_OK, gzcopyFrom(fd, dir.file("copy.gz").c_str()));
    EXPECT_EQ(written, gunzip(dir.file("copy.gz")));
    EXPECT_EQ(0, fcntl(fd, F_GETFD) & ~FD_CLOEXEC);
    EXPECT_EQ(0, close(fd));
}

// A file-size limit makes the compressed writes fail part-way.
TEST(GzCopyTest, WriteFailureIsReportedAndLeavesTheOldFile) {
    TempDirT dir;
    ASSERT_TRUE(writeFile(dir.file("src"), randomBytes(1 << 20)));
    ASSERT_TRUE(writeFile(dir.file("old.gz"), "previous"));
    cmntest::ChildResultT child = cmntest::runChild(dir.path(), "", [&]() {
        signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit = {65536, 65536};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 10;
        int result = gzcopy("src", "old.gz");
        if (result != Z_ERRNO) return 11;
        if (errno != EFBIG) return 12;
        return 0;
    });
    EXPECT_TRUE(child.m_exited);
    EXPECT_EQ(0, child.m_code);
    EXPECT_EQ("previous", readFile(dir.file("old.gz")));
    EXPECT_EQ((std::set<std::string>{"src", "old.gz", "stdout", "stderr"}), namesIn(dir.path()));
}

TEST(GzCopyTest, PutShortWritesLowByteFirst) {
    const struct {
        uLong m_value;
        std::string m_bytes;
    } cases[] = {
        {0, std::string("\x00\x00", 2)},
        {0x1234, "\x34\x12"},
        {0xFFFF, "\xFF\xFF"},
        {0x12345678, "\x78\x56"},
    };
    for (const auto& c : cases) {
        TempDirT dir;
        FILE* file = fopen(dir.file("s").c_str(), "wbe");
        ASSERT_NE(nullptr, file);
        putShort(file, c.m_value);
        ASSERT_EQ(0, fclose(file));
        EXPECT_EQ(c.m_bytes, readFile(dir.file("s"))) << std::hex << c.m_value;
    }
}

TEST(GzAllocTest, BlocksComeFromTheFreeStore) {
    for (uInt size : {0u, 1u, 65536u}) {
        auto* block = static_cast<unsigned char*>(newmalloc(size));
        ASSERT_NE(nullptr, block);
        for (uInt i = 0; i < size; ++i) block[i] = static_cast<unsigned char>(i);
        newfree(block);
    }
    newfree(nullptr);
}

}  // namespace
