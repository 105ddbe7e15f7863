// Permissions, times, directories and renaming through the file service.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include "common/file/FileServiceI.h"
#include "common/file/tests/FileTreeUtil.h"

namespace {

using namespace filetest;

class FileServiceChangeTest : public FileTreeFixture {};

TEST_F(FileServiceChangeTest, MakeDirectories) {
    ASSERT_TRUE(makeDir(at("a")));
    ASSERT_TRUE(writeFile(at("file"), "x"));
    FileNameC deep = fn("a/b/c");
    EXPECT_FALSE(m_fs->mkdir(&deep, 0));
    EXPECT_TRUE(m_fs->mkdir(&deep, 1));
    EXPECT_TRUE(present(at("a/b/c")));
    FileNameC existing = fn("a");
    EXPECT_TRUE(m_fs->mkdir(&existing, 0));
    FileNameC file = fn("file");
    EXPECT_FALSE(m_fs->mkdir(&file, 1));
    FileNameC underFile = fn("file/sub");
    EXPECT_FALSE(m_fs->mkdir(&underFile, 1));
    FileNameC root = name("/");
    EXPECT_FALSE(m_fs->mkdir(&root, 1));
    FileNameC here = name("./.");
    EXPECT_TRUE(m_fs->mkdir(&here, 0));
    EXPECT_TRUE(recordedCodes().empty());
}

TEST_F(FileServiceChangeTest, ReadOnlyStateChangesWriteBits) {
    ASSERT_TRUE(writeFile(at("f"), "x"));
    ASSERT_EQ(chmod(at("f").c_str(), 0664), 0);
    FileNameC f = fn("f");
    EXPECT_TRUE(m_fs->setReadOnly(&f, 1));
    EXPECT_EQ(modeOf(at("f")), 0444u);
    ASSERT_EQ(chmod(at("f").c_str(), 0440), 0);
    EXPECT_TRUE(m_fs->setReadOnly(&f, 0));
    EXPECT_EQ(modeOf(at("f")), 0660u);  // a write bit only where a read bit is
    FileNameC missing = fn("missing");
    EXPECT_FALSE(m_fs->setReadOnly(&missing, 1));
}

TEST_F(FileServiceChangeTest, ModificationTimeKeepsAccessTime) {
    ASSERT_TRUE(writeFile(at("f"), "x"));
    struct utimbuf t = {1000000, 2000000};
    ASSERT_EQ(utime(at("f").c_str(), &t), 0);
    FileNameC f = fn("f");
    EXPECT_EQ(m_fs->setLastModified(&f, 1234567), 0);
    struct stat st;
    ASSERT_EQ(stat(at("f").c_str(), &st), 0);
    EXPECT_EQ(st.st_mtime, 1234567);
    EXPECT_EQ(st.st_atime, 1000000);
    EXPECT_EQ(m_fs->lastModified(&f), 1234567);
    FileNameC missing = fn("missing");
    EXPECT_EQ(m_fs->setLastModified(&missing, 5), 0xE0000002);
    EXPECT_TRUE(recordedCodes().empty());
}

TEST_F(FileServiceChangeTest, CloneAttributesCopiesModeAndOwner) {
    ASSERT_TRUE(writeFile(at("from"), "x"));
    ASSERT_TRUE(writeFile(at("to"), "y"));
    ASSERT_EQ(chmod(at("from").c_str(), 0751), 0);
    // Only root may give a file away; anyone else keeps their own.
    const uid_t owner = geteuid() == 0 ? c_nobody : geteuid();
    const gid_t group = geteuid() == 0 ? c_nobody : getegid();
    ASSERT_EQ(chown(at("from").c_str(), owner, group), 0);
    FileNameC from = fn("from");
    FileNameC to = fn("to");
    EXPECT_EQ(m_fs->cloneAttributes(&from, &to), 0);
    struct stat st;
    ASSERT_EQ(stat(at("to").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0751u);
    EXPECT_EQ(st.st_uid, owner);
    EXPECT_EQ(st.st_gid, group);
    FileNameC missing = fn("missing");
    EXPECT_EQ(m_fs->cloneAttributes(&missing, &to), 0xE0000002);
    EXPECT_EQ(m_fs->cloneAttributes(&from, &missing), 0xE0000002);
    EXPECT_TRUE(recordedCodes().empty());
}

TEST_F(FileServiceChangeTest, RenameMovesTheLinkItself) {
    ASSERT_TRUE(writeFile(at("target"), "t"));
    ASSERT_TRUE(makeLink(at("target"), at("link")));
    FileNameC link = fn("link");
    FileNameC moved = fn("moved");
    EXPECT_EQ(m_fs->rename(&link, &moved), 0);
    struct stat st;
    ASSERT_EQ(lstat(at("moved").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    FileNameC missing = fn("missing");
    EXPECT_EQ(m_fs->rename(&missing, &moved), 0xE0000002);
    EXPECT_TRUE(recordedCodes().empty());
}

TEST_F(FileServiceChangeTest, RenameAcrossFileSystems) {
    TmpfsT other(at("mnt"));
    if (!other.mounted()) GTEST_SKIP() << "cannot mount a tmpfs here";
    ASSERT_TRUE(writeFile(at("src"), std::string(10000, 'q')));
    ASSERT_EQ(chmod(at("src").c_str(), 0640), 0);
    ASSERT_EQ(chown(at("src").c_str(), c_nobody, c_nobody), 0);
    struct utimbuf t = {1500000000, 1600000000};
    ASSERT_EQ(utime(at("src").c_str(), &t), 0);
    FileNameC src = fn("src");
    FileNameC dst = fn("mnt/dst");
    EXPECT_EQ(m_fs->rename(&src, &dst), 0);
    EXPECT_FALSE(present(at("src")));
    EXPECT_EQ(readFile(at("mnt/dst")), std::string(10000, 'q'));
    struct stat st;
    ASSERT_EQ(stat(at("mnt/dst").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(st.st_uid, c_nobody);
    EXPECT_EQ(st.st_mtime, 1600000000);

    ASSERT_TRUE(makeDir(at("dir")));
    FileNameC dir = fn("dir");
    FileNameC dirDst = fn("mnt/dir");
    EXPECT_EQ(m_fs->rename(&dir, &dirDst), 0xE0000012);
    EXPECT_TRUE(present(at("dir")));
}

TEST_F(FileServiceChangeTest, FailedMoveAcrossFileSystemsKeepsTheSource) {
    TmpfsT other(at("mnt"));
    if (!other.mounted()) GTEST_SKIP() << "cannot mount a tmpfs here";
    ASSERT_TRUE(writeFile(at("src"), "data"));
    ASSERT_TRUE(makeDir(at("mnt/taken")));
    FileNameC src = fn("src");
    FileNameC dst = fn("mnt/taken");  // a directory cannot be opened as the destination
    EXPECT_EQ(m_fs->rename(&src, &dst), 0xE0CB0017);
    EXPECT_EQ(readFile(at("src")), "data");
    EXPECT_TRUE(present(at("mnt/taken")));
}

TEST_F(FileServiceChangeTest, RenameOnRebootRenamesAtOnce) {
    ASSERT_TRUE(writeFile(at("a"), "x"));
    const std::string dir = m_dir.path();
    TempDirT run;
    cmntest::ChildResultT r = runContinuing(run.path(), [&] {
        FileNameC a = name(dir + "/a");
        FileNameC b = name(dir + "/b");
        return FileService()->renameOnReboot(a, b) == 0 ? 0 : 1;
    });
    EXPECT_EQ(r.m_code, 0);
    EXPECT_TRUE(present(at("b")));
    EXPECT_NE(readFile(run.file("assert.log"))
                  .find("Cannot delay renaming until reboot on this platform"),
              std::string::npos);
}

}  // namespace
