/*
 * Writes random files of chosen sizes, has the scan class read them, and compares digest and size
 * with reference values from the test support; a file without read permission must give an empty
 * digest.
 */
#include "tracker/trklib/TrkScanFileC.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <random>
#include <string>

#include "common/cmnlib/tests/ForkChild.h"
#include "tracker/trklib/tests/TrkTestSupport.h"

namespace {

std::string randomBytes(size_t size, unsigned seed) {
    std::mt19937 gen(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(gen());
    return bytes;
}

// Sizes around the read block of 1 MB and the MD5 block of 64 bytes.
TEST(TrkScanFileTest, DigestOfEverySizeMatchesTheReference) {
    cmntest::TempDirT dir;
    const size_t block = 1 << 20;
    // MD5 appends one byte and an 8-byte length: 55 bytes still fit one block (55 + 1 + 8 = 64),
    // while 56 need a second.
    const size_t sizes[] = {0, 1, 55, 56, 64, 4095, 4096, block - 1, block, block + 1, 3 * block + 7};
    for (size_t size : sizes) {
        SCOPED_TRACE(size);
        const std::string path = dir.file("f" + std::to_string(size));
        const std::string bytes = randomBytes(size, static_cast<unsigned>(size));
        // The unnamed stream closes at the end of this statement, so the file is complete before
        // it is scanned.
        std::ofstream(path, std::ios::binary) << bytes;
        TrkScanFileC file(StringC(path.c_str(), StringC::CC_UTF8), nullptr);
        EXPECT_EQ(trktest::md5sum(bytes), trktest::bytes(file.digest()));
        EXPECT_EQ(static_cast<FileSizeT>(size), file.size());
    }
}

TEST(TrkScanFileTest, UnreadableFileHasNoDigest) {
    cmntest::TempDirT dir;
    const std::string path = dir.file("closed");
    std::ofstream(path, std::ios::binary) << "bytes";
    ASSERT_EQ(0, ::chmod(path.c_str(), 0));
    TrkScanFileC file(StringC(path.c_str(), StringC::CC_UTF8), nullptr);
    // Root can read the file whatever its mode, so the case proves nothing there.
    if (file.readable()) GTEST_SKIP() << "running with the right to read any file";
    EXPECT_EQ(0u, file.digest().length());
}

}  // namespace
