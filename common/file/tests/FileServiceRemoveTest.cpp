// Removing files, trees and empty folders through the file service.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/file/FileServiceI.h"
#include "common/file/FlnFileServiceC.h"
#include "common/file/RemoveTree.h"
#include "common/file/tests/FileTreeUtil.h"

namespace {

using namespace filetest;

class FileServiceRemoveTest : public FileTreeFixture {
protected:
    // t/a, t/sub/b, t/sub/deeper/c, and a directory outside with a file.
    void makeTree() {
        ASSERT_TRUE(makeDir(at("t")));
        ASSERT_TRUE(makeDir(at("t/sub")));
        ASSERT_TRUE(makeDir(at("t/sub/deeper")));
        ASSERT_TRUE(writeFile(at("t/a"), "a"));
        ASSERT_TRUE(writeFile(at("t/sub/b"), "b"));
        ASSERT_TRUE(writeFile(at("t/sub/deeper/c"), "c"));
        ASSERT_TRUE(makeDir(at("outside")));
        ASSERT_TRUE(writeFile(at("outside/keep"), "keep"));
    }
};

TEST_F(FileServiceRemoveTest, DirectoryNeedsRecurseWhenNotEmpty) {
    makeTree();
    FileNameC t = fn("t");
    EXPECT_FALSE(m_fs->remove(&t, 0, 0));
    EXPECT_TRUE(present(at("t/a")));
    EXPECT_TRUE(m_fs->remove(&t, 0, 1));
    EXPECT_FALSE(present(at("t")));
    ASSERT_TRUE(makeDir(at("empty")));
    FileNameC empty = fn("empty");
    EXPECT_TRUE(m_fs->remove(&empty, 0, 0));
    EXPECT_FALSE(present(at("empty")));
}

TEST_F(FileServiceRemoveTest, MissingNamesCountAsRemoved) {
    FileNameC missing = fn("missing");
    EXPECT_TRUE(m_fs->remove(&missing, 0, 0));
    FileNameC under = fn("missing/child");
    EXPECT_TRUE(m_fs->remove(&under, 1, 1));
}

TEST_F(FileServiceRemoveTest, LinksAreRemovedThemselvesNeverTheirTargets) {
    makeTree();
    ASSERT_TRUE(makeLink(at("outside"), at("t/sub/dirlink")));
    ASSERT_TRUE(makeLink(at("outside/keep"), at("t/filelink")));
    ASSERT_TRUE(makeLink(at("outside"), at("toplink")));
    FileNameC t = fn("t");
    EXPECT_TRUE(m_fs->remove(&t, 1, 1));
    EXPECT_FALSE(present(at("t")));
    FileNameC top = fn("toplink");
    EXPECT_TRUE(m_fs->remove(&top, 1, 1));
    EXPECT_FALSE(present(at("toplink")));
    EXPECT_EQ(readFile(at("outside/keep")), "keep");
}

TEST_F(FileServiceRemoveTest, TreeRemovalGoesDeepWithoutRecursion) {
    std::string path = at("deep");
    ASSERT_TRUE(makeDir(path));
    for (int i = 0; i < 300; ++i) {
        path += "/d";
        ASSERT_TRUE(makeDir(path));
    }
    ASSERT_TRUE(writeFile(path + "/leaf", "x"));
    EXPECT_TRUE(RemoveTree(at("deep"), false));
    EXPECT_FALSE(present(at("deep")));
}

TEST_F(FileServiceRemoveTest, ManyEntriesGoInOnePass) {
    ASSERT_TRUE(makeDir(at("many")));
    for (int i = 0; i < 2000; ++i) {
        ASSERT_TRUE(writeFile(at("many/file" + std::to_string(i)), "x"));
    }
    FileNameC many = fn("many");
    EXPECT_TRUE(m_fs->remove(&many, 0, 1));
    EXPECT_FALSE(present(at("many")));
}

TEST_F(FileServiceRemoveTest, ForceMakesReadOnlyDirectoriesWritable) {
    const std::string base = m_dir.path();
    int rc = runUnprivileged(base, [&] {
        // base/t is read-only with a read-only subdirectory.
        if (!makeDir(base + "/t", 0755) || !makeDir(base + "/t/sub", 0755) ||
            !writeFile(base + "/t/f", "x") || !writeFile(base + "/t/sub/g", "y") ||
            chmod((base + "/t/sub").c_str(), 0555) != 0 || chmod((base + "/t").c_str(), 0555) != 0)
            return 10;
        FileNameC t = name(base + "/t");
        FileServiceI* fs = FileService();
        if (fs->remove(&t, 0, 1)) return 11;
        if (!present(base + "/t/sub/g")) return 12;
        if (!fs->remove(&t, 1, 1)) return 13;
        return present(base + "/t") ? 14 : 0;
    });
    if (rc == 77) GTEST_SKIP() << "cannot drop privileges";
    EXPECT_EQ(rc, 0);
}

TEST_F(FileServiceRemoveTest, UnremovablePartsAreReportedAndTheRestGoes) {
    const std::string base = m_dir.path();
    int rc = runUnprivileged(base, [&] {
        if (!makeDir(base + "/t") || !makeDir(base + "/t/locked") ||
            !writeFile(base + "/t/locked/x", "x") || !writeFile(base + "/t/free", "y") ||
            chmod((base + "/t/locked").c_str(), 0) != 0)
            return 10;
        FileNameC t = name(base + "/t");
        if (FileService()->remove(&t, 1, 1)) return 11;  // an unreadable folder stays
        if (present(base + "/t/free")) return 12;
        return present(base + "/t/locked") ? 0 : 13;
    });
    if (rc == 77) GTEST_SKIP() << "cannot drop privileges";
    EXPECT_EQ(rc, 0);
}

TEST_F(FileServiceRemoveTest, RemoveLaterRemovesWhenTheServiceEnds) {
    makeTree();
    ASSERT_TRUE(writeFile(at("single"), "x"));
    {
        FlnFileServiceC service;
        FileNameC t = fn("t");
        FileNameC single = fn("single");
        service.removeLater(&t);
        service.removeLater(&single);
        service.removeLater(nullptr);
        EXPECT_EQ(service.removelater_files.size(), 2u);
        EXPECT_TRUE(present(at("t/a")));
    }
    EXPECT_FALSE(present(at("t")));
    EXPECT_FALSE(present(at("single")));
}

TEST_F(FileServiceRemoveTest, RemoveOnRebootRemovesAtOnce) {
    makeTree();
    const std::string dir = m_dir.path();
    TempDirT run;
    cmntest::ChildResultT r = runContinuing(run.path(), [&] {
        FileNameC t = name(dir + "/t");
        return FileService()->removeOnReboot(t) == 0 ? 0 : 1;
    });
    EXPECT_EQ(r.m_code, 0);
    EXPECT_FALSE(present(at("t")));
    EXPECT_NE(readFile(run.file("assert.log"))
                  .find("Cannot delay removing until reboot on this platform"),
              std::string::npos);
}

// A/limit/b/c/d: d holds files, c an empty file, limit a file of its own.
class EmptyFolderRemovalTest : public FileServiceRemoveTest {
protected:
    void SetUp() override {
        for (const char* d : {"A", "A/limit", "A/limit/b", "A/limit/b/c", "A/limit/b/c/d"}) {
            ASSERT_TRUE(makeDir(at(d)));
        }
        ASSERT_TRUE(writeFile(at("A/limit/b/c/d/f"), "data"));
        ASSERT_TRUE(writeFile(at("A/limit/b/c/empty"), ""));
        ASSERT_TRUE(writeFile(at("A/limit/keep"), "keep"));
    }
    void removeFrom(const std::string& rel, const char* limit) {
        StringC l = s(limit);
        m_fs->removeEmptyFolderLeaveToRoot(fn(rel), &l);
    }
};

TEST_F(EmptyFolderRemovalTest, TheFolderGoesThenEveryParentWithoutBytesUpToTheLimit) {
    removeFrom("A/limit/b/c/d", "limit");
    EXPECT_FALSE(present(at("A/limit/b")));
    EXPECT_EQ(readFile(at("A/limit/keep")), "keep");
}

TEST_F(EmptyFolderRemovalTest, TheLimitIsMatchedIgnoringCaseAndStaysEvenWhenEmpty) {
    ASSERT_TRUE(::unlink(at("A/limit/keep").c_str()) == 0);
    removeFrom("A/limit/b/c/d", "LiMiT");
    EXPECT_FALSE(present(at("A/limit/b")));
    EXPECT_TRUE(present(at("A/limit")));
}

TEST_F(EmptyFolderRemovalTest, AParentHoldingBytesEndsTheClimb) {
    ASSERT_TRUE(writeFile(at("A/limit/b/note"), "n"));
    removeFrom("A/limit/b/c/d", "limit");
    EXPECT_FALSE(present(at("A/limit/b/c")));
    EXPECT_TRUE(present(at("A/limit/b/note")));
}

// Without a parent named like the limit only the folder itself goes.
TEST_F(EmptyFolderRemovalTest, ALimitNoParentHasRemovesTheFolderAlone) {
    removeFrom("A/limit/b/c/d", "nowhere");
    EXPECT_FALSE(present(at("A/limit/b/c/d")));
    EXPECT_TRUE(present(at("A/limit/b/c/empty")));
    // A limit named like the folder itself is no parent either.
    removeFrom("A/limit/b/c", "c");
    EXPECT_FALSE(present(at("A/limit/b/c")));
    EXPECT_TRUE(present(at("A/limit/b")));
}

TEST_F(EmptyFolderRemovalTest, AMissingFolderStillLetsEmptyParentsGo) {
    ASSERT_TRUE(::unlink(at("A/limit/b/c/d/f").c_str()) == 0);
    removeFrom("A/limit/b/c/d/gone/too", "limit");
    EXPECT_FALSE(present(at("A/limit/b")));
    EXPECT_TRUE(present(at("A/limit")));
}

// A parent that is a link ends the climb: the link and its target stay.
TEST_F(EmptyFolderRemovalTest, ALinkAmongTheParentsIsNeverFollowed) {
    ASSERT_TRUE(makeDir(at("real")));
    ASSERT_TRUE(makeDir(at("real/sub")));
    ASSERT_TRUE(makeLink(at("real"), at("A/limit/b/c/link")));
    ASSERT_TRUE(::unlink(at("A/limit/b/c/empty").c_str()) == 0);
    removeFrom("A/limit/b/c/link/sub", "limit");
    EXPECT_FALSE(present(at("real/sub")));
    EXPECT_TRUE(present(at("real")));
    EXPECT_TRUE(present(at("A/limit/b/c/link")));
    EXPECT_TRUE(present(at("A/limit/b/c")));
}

// The folder itself, when a link, is removed as a link.
TEST_F(EmptyFolderRemovalTest, AFolderThatIsALinkGoesAsALink) {
    ASSERT_TRUE(makeDir(at("real")));
    ASSERT_TRUE(writeFile(at("real/f"), "x"));
    ASSERT_TRUE(makeLink(at("real"), at("A/limit/b/c/d/link")));
    ASSERT_TRUE(::unlink(at("A/limit/b/c/d/f").c_str()) == 0);
    removeFrom("A/limit/b/c/d/link", "limit");
    EXPECT_EQ(readFile(at("real/f")), "x");
    EXPECT_FALSE(present(at("A/limit/b")));
}

}  // namespace
