// MD5 digests against the RFC 1321 suite, OpenSSL's digest and md5sum, in
// any chunking, and files that cannot be opened, read or locked.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>
#include <string>

#include "common/cmnlib/MD5.h"
#include "common/cmnlib/tests/ForkChild.h"
#include "common/cmnlib/tests/Md5Reference.h"
#include "common/testsupport/WaitLimit.h"

namespace {

using cmntest::TempDirT;
using cmntest::writeFile;

std::string hexOf(MD5& digest) {
    char out[33];
    digest.Hex(out);
    return out;
}

std::string hexOfMessage(const std::string& message) {
    MD5 digest;
    digest.Update(reinterpret_cast<const unsigned char*>(message.data()), message.size());
    digest.Final();
    return hexOf(digest);
}

std::string referenceBinary(const std::string& message) {
    return cmntest::md5ReferenceBinary(message);
}

std::string referenceHex(const std::string& message) { return cmntest::md5ReferenceHex(message); }

std::string randomMessage(size_t size, unsigned seed) {
    std::mt19937 gen(seed);
    std::string data(size, '\0');
    for (char& c : data) c = static_cast<char>(gen());
    return data;
}

TEST(MD5Test, Rfc1321Suite) {
    for (const auto& c : cmntest::c_rfc1321Suite)
        EXPECT_EQ(c.m_hex, hexOfMessage(c.m_message)) << c.m_message;
}

// Lengths around the padding boundaries and several blocks.
TEST(MD5Test, AgreesWithOpenSslAtEveryLength) {
    for (size_t size = 0; size <= 300; ++size) {
        std::string message = randomMessage(size, static_cast<unsigned>(size));
        ASSERT_EQ(referenceHex(message), hexOfMessage(message)) << size;
    }
}

TEST(MD5Test, PiecesOfAnySizeGiveTheSameDigest) {
    const std::string message = randomMessage(1000, 7);
    const std::string expected = referenceHex(message);
    for (size_t piece : {1, 3, 63, 64, 65, 127, 999, 1000}) {
        MD5 digest;
        for (size_t at = 0; at < message.size(); at += piece) {
            size_t size = std::min(piece, message.size() - at);
            digest.Update(reinterpret_cast<const unsigned char*>(message.data()) + at, size);
        }
        digest.Update(nullptr, 0);
        digest.Final();
        EXPECT_EQ(expected, hexOf(digest)) << piece;
    }
}

TEST(MD5Test, BinaryIsTheDigestBytesInOrder) {
    const std::string message = "The quick brown fox jumps over the lazy dog";
    MD5 digest;
    digest.Update(reinterpret_cast<const unsigned char*>(message.data()), message.size());
    digest.Final();
    unsigned char out[16];
    digest.Binary(out);
    EXPECT_EQ(referenceBinary(message), std::string(reinterpret_cast<char*>(out), 16));
    EXPECT_EQ("9e107d9d372bb6826bd81d3542a419d6", hexOf(digest));
}

TEST(MD5Test, InitialStartsANewDigest) {
    MD5 digest;
    digest.Update(reinterpret_cast<const unsigned char*>("junk"), 4);
    digest.Final();
    digest.Initial();
    digest.Update(reinterpret_cast<const unsigned char*>("abc"), 3);
    digest.Final();
    EXPECT_EQ("900150983cd24fb0d6963f7d28e17f72", hexOf(digest));
}

// After Final the state goes on: the next Final digests a continuation.
TEST(MD5Test, UpdateAfterFinalContinuesFromTheDigest) {
    MD5 once;
    once.Update(reinterpret_cast<const unsigned char*>("abc"), 3);
    once.Final();
    MD5 twice = once;
    twice.Update(reinterpret_cast<const unsigned char*>("d"), 1);
    twice.Final();
    EXPECT_NE(hexOf(once), hexOf(twice));
    EXPECT_NE(hexOfMessage("abcd"), hexOf(twice));
}

struct FileCaseT {
    const char* m_name;
    size_t m_size;
};

TEST(MD5Test, FileDigestsMatchMd5sum) {
    const FileCaseT cases[] = {
        {"empty", 0}, {"one chunk", 16384}, {"one chunk and a byte", 16385}, {"large", 3000001}};
    for (const FileCaseT& c : cases) {
        SCOPED_TRACE(c.m_name);
        TempDirT dir;
        std::string path = dir.file("f");
        std::string content = randomMessage(c.m_size, 3);
        ASSERT_TRUE(writeFile(path, content));
        char hex[33];
        ASSERT_EQ(MD5_SUCCESS, MD5::HexMD5(path.c_str(), hex));
        EXPECT_EQ(referenceHex(content), hex);
        std::string command = "md5sum " + path;
        FILE* pipe = popen(command.c_str(), "r");
        ASSERT_NE(nullptr, pipe);
        char line[128] = {};
        ASSERT_NE(nullptr, fgets(line, sizeof line, pipe));
        pclose(pipe);
        EXPECT_EQ(std::string(line, 32), hex);
        unsigned char binary[16];
        ASSERT_EQ(MD5_SUCCESS, MD5::BinaryMD5(path.c_str(), binary));
        EXPECT_EQ(referenceBinary(content), std::string(reinterpret_cast<char*>(binary), 16));
    }
    char hex[33];
    TempDirT dir;
    ASSERT_TRUE(writeFile(dir.file("e"), ""));
    ASSERT_EQ(MD5_SUCCESS, MD5::HexMD5(dir.file("e").c_str(), hex));
    EXPECT_STREQ("d41d8cd98f00b204e9800998ecf8427e", hex);
}

// A missing file cannot be opened; a directory opens but cannot be read.
TEST(MD5Test, FilesThatCannotBeReadFail) {
    TempDirT dir;
    for (const std::string& path : {dir.file("missing"), dir.path()}) {
        char hex[33] = "unset";
        EXPECT_EQ(MD5_COULD_NOT_OPEN_FILE, MD5::HexMD5(path.c_str(), hex)) << path;
        EXPECT_EQ(32u, strlen(hex));
        unsigned char binary[16];
        EXPECT_EQ(MD5_COULD_NOT_OPEN_FILE, MD5::BinaryMD5(path.c_str(), binary)) << path;
    }
}

// Another process holds an exclusive record lock: the shared lock fails at
// once; once the holder is gone the file opens.
TEST(MD5Test, ExclusivelyLockedFileCannotBeOpened) {
    TempDirT dir;
    std::string path = dir.file("locked");
    ASSERT_TRUE(writeFile(path, "abc"));
    int ready[2];
    int done[2];
    ASSERT_EQ(0, pipe2(ready, O_CLOEXEC));
    ASSERT_EQ(0, pipe2(done, O_CLOEXEC));
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        close(ready[0]);
        close(done[1]);
        int fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
        struct flock lock = {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        char status = (fd >= 0 && fcntl(fd, F_SETLK, &lock) == 0) ? 'L' : 'E';
        if (write(ready[1], &status, 1) != 1) _exit(2);
        char ignored;
        if (read(done[0], &ignored, 1) < 0) _exit(3);
        _exit(0);
    }
    close(ready[1]);
    close(done[0]);
    char status = 0;
    ASSERT_EQ(1, read(ready[0], &status, 1));
    ASSERT_EQ('L', status);
    char hex[33];
    EXPECT_EQ(MD5_COULD_NOT_OPEN_FILE, MD5::HexMD5(path.c_str(), hex));
    close(done[1]);
    int exitStatus = 0;
    ASSERT_TRUE(testsupport::waitChildUntil(pid, exitStatus, testsupport::DeadlineC()))
        << testsupport::waitedFor("the forked child");
    close(ready[0]);
    EXPECT_EQ(MD5_SUCCESS, MD5::HexMD5(path.c_str(), hex));
    EXPECT_STREQ("900150983cd24fb0d6963f7d28e17f72", hex);
}

}  // namespace
