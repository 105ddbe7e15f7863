// Files replaced by name: what lies at the final name (a link to another
// file, a pipe, a link to /dev/null) is replaced by the rename, never
// opened or followed, and a source is read only when it is a regular file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "common/cmnlib/GzCopy.h"
#include "common/cmnlib/ReplaceFile.h"
#include "common/cmnlib/tests/ForkChild.h"
#include "common/testsupport/PlantedNames.h"
#include "common/testsupport/WaitLimit.h"

namespace replacefiletest {

using cmntest::readFile;
using cmntest::TempDirT;
using cmntest::writeFile;

// body() in a child that ends within the wait limit: its exit status, -1
// when it had to be killed (it hung) or did not exit.
template <typename BodyT>
int bounded(BodyT body) {
    const pid_t pid = fork();
    if (pid == 0) _exit(body());
    return testsupport::childExitStatus(pid);
}

bool isRegular(const std::string& p_Path) {
    struct stat st;
    return lstat(p_Path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

size_t entries(const std::string& p_Dir) {
    size_t n = 0;
    for (const auto& e : std::filesystem::directory_iterator(p_Dir)) {
        (void)e;
        ++n;
    }
    return n;
}

TEST(ReplaceFileTest, WhatLiesAtTheFinalNameIsReplaced) {
    for (const testsupport::PlantedNameT& plant : testsupport::plantedNames()) {
        for (const bool gzip : {false, true}) {
            SCOPED_TRACE(std::string(plant.m_what) + (gzip ? ", gzip copy" : ", plain copy"));
            TempDirT dir;
            const std::string source = dir.file("source");
            const std::string decoy = dir.file("decoy");
            ASSERT_TRUE(writeFile(source, "the inventory\n"));
            ASSERT_TRUE(writeFile(decoy, "keep\n"));
            ASSERT_EQ(0, mkdir(dir.file("out").c_str(), 0700));
            const std::string final = dir.file("out/final");
            ASSERT_EQ(0, plant.m_plant(final, decoy));
            EXPECT_EQ(0, bounded([&] {
                return gzip ? gzcopy(source.c_str(), final.c_str()) : ReplaceFileCopy(source.c_str(), final.c_str());
            }));
            EXPECT_EQ("keep\n", readFile(decoy));
            EXPECT_TRUE(isRegular(final));
            if (!gzip) {
                EXPECT_EQ("the inventory\n", readFile(final));
            }
            EXPECT_EQ(1U, entries(dir.file("out"))) << "a temporary was left";
        }
    }
}

TEST(ReplaceFileTest, OnlyARegularSourceIsRead) {
    TempDirT dir;
    ASSERT_TRUE(writeFile(dir.file("real"), "x"));
    ASSERT_EQ(0, symlink(dir.file("real").c_str(), dir.file("link").c_str()));
    ASSERT_EQ(0, mkfifo(dir.file("fifo").c_str(), 0600));
    const struct {
        const char* m_source;
        int m_errno;
    } cases[] = {{"link", ELOOP}, {"fifo", EINVAL}, {"missing", ENOENT}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_source);
        const std::string source = dir.file(c.m_source);
        const std::string target = dir.file("target");
        EXPECT_EQ(c.m_errno, bounded([&] { return ReplaceFileCopy(source.c_str(), target.c_str()) == 0 ? 0 : errno; }));
        EXPECT_FALSE(std::filesystem::exists(target));
    }
}

TEST(ReplaceFileTest, ACopyIsNeverWritableByOthersWhateverTheUmask) {
    const struct {
        mode_t m_umask;
        mode_t m_mode;
    } cases[] = {{0, 0644}, {002, 0644}, {027, 0640}, {077, 0600}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_umask);
        TempDirT dir;
        const std::string source = dir.file("source");
        const std::string final = dir.file("final");
        ASSERT_TRUE(writeFile(source, "the inventory\n"));
        // The mask is set in a child, as the test's own must stay.
        EXPECT_EQ(0, bounded([&] {
            umask(c.m_umask);
            return ReplaceFileCopy(source.c_str(), final.c_str());
        }));
        struct stat st;
        ASSERT_EQ(0, stat(final.c_str(), &st));
        EXPECT_EQ(c.m_mode, st.st_mode & 07777);
    }
    EXPECT_EQ(0755U, ReplaceFileKeptMode(S_IFREG | 06777));
    EXPECT_EQ(0600U, ReplaceFileKeptMode(0600));
}

}  // namespace replacefiletest
