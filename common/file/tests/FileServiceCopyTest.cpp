// Copying files and trees through the file service.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <vector>

#include "common/file/FileServiceI.h"
#include "common/file/tests/FileTreeUtil.h"

namespace {

using namespace filetest;

struct ProgressT {
    FileSizeT m_packageSize;
    long m_numFiles;
    FileSizeT m_fileSize;
    FileSizeT m_copied;
    std::string m_from;
};

struct RecorderT {
    std::vector<ProgressT> m_calls;
    size_t m_stopAfter = static_cast<size_t>(-1);
};

BooleanT record(const FileNameC* from, const FileNameC* /*to*/, FileSizeT packageSize,
                long numFiles, FileSizeT fileSize, FileSizeT copied, void* context) {
    RecorderT* r = static_cast<RecorderT*>(context);
    r->m_calls.push_back({packageSize, numFiles, fileSize, copied, str(from->getPath())});
    return r->m_calls.size() < r->m_stopAfter;
}

class FileServiceCopyTest : public FileTreeFixture {};

TEST_F(FileServiceCopyTest, SingleFileWithProgress) {
    const std::string data(10000, 'z');
    ASSERT_TRUE(writeFile(at("src"), data));
    FileNameC src = fn("src");
    FileNameC dst = fn("dst");
    RecorderT rec;
    EXPECT_EQ(m_fs->copy(&src, &dst, record, &rec), 0);
    EXPECT_EQ(readFile(at("dst")), data);
    ASSERT_EQ(rec.m_calls.size(), 3u);  // 4096, 8192, 10000
    EXPECT_EQ(rec.m_calls[0].m_copied, 4096);
    EXPECT_EQ(rec.m_calls[2].m_copied, 10000);
    EXPECT_EQ(rec.m_calls[2].m_fileSize, 10000);
    EXPECT_EQ(rec.m_calls[2].m_packageSize, 10000);
    EXPECT_EQ(rec.m_calls[2].m_numFiles, 1);
    EXPECT_TRUE(recordedCodes().empty());
}

TEST_F(FileServiceCopyTest, ContentsOnlyAndAnExistingDestinationIsReplaced) {
    ASSERT_TRUE(writeFile(at("src"), "short"));
    ASSERT_EQ(chmod(at("src").c_str(), 0700), 0);
    ASSERT_TRUE(writeFile(at("dst"), "a much longer old content"));
    ASSERT_EQ(chmod(at("dst").c_str(), 0640), 0);
    FileNameC src = fn("src");
    FileNameC dst = fn("dst");
    EXPECT_EQ(m_fs->copy(&src, &dst, nullptr, nullptr), 0);
    EXPECT_EQ(readFile(at("dst")), "short");
    EXPECT_EQ(modeOf(at("dst")), 0640u);
}

TEST_F(FileServiceCopyTest, FilesThatReportNoSizeAreCopiedByReading) {
    FileNameC status = name("/proc/self/status");
    FileNameC dst = fn("status");
    EXPECT_EQ(m_fs->copy(&status, &dst, nullptr, nullptr), 0);
    EXPECT_NE(readFile(at("status")).find("Pid:"), std::string::npos);
}

TEST_F(FileServiceCopyTest, CancelRemovesThePartialFile) {
    ASSERT_TRUE(writeFile(at("src"), std::string(20000, 'c')));
    FileNameC src = fn("src");
    FileNameC dst = fn("dst");
    RecorderT rec;
    rec.m_stopAfter = 2;
    EXPECT_EQ(m_fs->copy(&src, &dst, record, &rec), 0xE0CB001B);
    EXPECT_EQ(rec.m_calls.size(), 2u);  // not asked again by a second attempt
    EXPECT_FALSE(present(at("dst")));
    EXPECT_EQ(recordedCodes(), std::vector<ErrorT>{0xE0CB001B});
    EXPECT_EQ(lastText(), "Copying file '" + at("src") + "' to '" + at("dst") + "' was cancelled");
}

TEST_F(FileServiceCopyTest, FailuresNameBothFiles) {
    FileNameC missing = fn("missing");
    FileNameC dst = fn("dst");
    EXPECT_EQ(m_fs->copy(&missing, &dst, nullptr, nullptr), 0xE0CB0016);
    EXPECT_EQ(recordedCodes(), (std::vector<ErrorT>{0xE0000002, 0xE0CB0010, 0xE0CB0016}));
    EXPECT_EQ(lastText(), "Failed to open the source file when copying file '" + at("missing") +
                              "' to '" + at("dst") + "'");
    getErrBuf(2)->reset();
    ASSERT_TRUE(writeFile(at("src"), "x"));
    FileNameC src = fn("src");
    FileNameC nowhere = fn("no/dir/dst");
    EXPECT_EQ(m_fs->copy(&src, &nowhere, nullptr, nullptr), 0xE0CB0017);
    EXPECT_EQ(recordedCodes().back(), 0xE0CB0017);
}

TEST_F(FileServiceCopyTest, CopyOntoItselfKeepsTheFile) {
    ASSERT_TRUE(writeFile(at("f"), "precious"));
    ASSERT_EQ(link(at("f").c_str(), at("hard").c_str()), 0);
    FileNameC f = fn("f");
    FileNameC hard = fn("hard");
    EXPECT_EQ(m_fs->copy(&f, &f, nullptr, nullptr), 0xE0CB0017);
    EXPECT_EQ(m_fs->copy(&f, &hard, nullptr, nullptr), 0xE0CB0017);
    EXPECT_EQ(readFile(at("f")), "precious");
}

TEST_F(FileServiceCopyTest, ReadOnlyDestinationIsMadeWritableOnTheSecondAttempt) {
    const std::string base = m_dir.path();
    int rc = runUnprivileged(base, [&] {
        if (!writeFile(base + "/src", "new") || !writeFile(base + "/dst", "old") ||
            chmod((base + "/dst").c_str(), 0444) != 0)
            return 10;
        getErrBuf(2)->reset();
        FileNameC src = name(base + "/src");
        FileNameC dst = name(base + "/dst");
        if (FileService()->copy(&src, &dst, nullptr, nullptr) != 0) return 11;
        if (readFile(base + "/dst") != "new") return 12;
        return getErrBuf(2)->count() == 0 ? 0 : 13;
    });
    if (rc == 77) GTEST_SKIP() << "cannot drop privileges";
    EXPECT_EQ(rc, 0);
}

TEST_F(FileServiceCopyTest, TreeWithAttributesAndProgress) {
    ASSERT_TRUE(makeDir(at("t"), 0750));
    ASSERT_TRUE(makeDir(at("t/sub"), 0700));
    ASSERT_TRUE(makeDir(at("t/sub/empty")));
    ASSERT_TRUE(writeFile(at("t/a"), "aaaa"));
    ASSERT_TRUE(writeFile(at("t/sub/b"), "bbbbbb"));
    FileNameC t = fn("t");
    FileNameC copy = fn("copy");
    RecorderT rec;
    EXPECT_EQ(m_fs->copy(&t, &copy, record, &rec), 0);
    EXPECT_EQ(readFile(at("copy/a")), "aaaa");
    EXPECT_EQ(readFile(at("copy/sub/b")), "bbbbbb");
    EXPECT_TRUE(present(at("copy/sub/empty")));
    EXPECT_EQ(modeOf(at("copy")), 0750u);
    EXPECT_EQ(modeOf(at("copy/sub")), 0700u);
    ASSERT_EQ(rec.m_calls.size(), 2u);
    for (const ProgressT& p : rec.m_calls) {
        EXPECT_EQ(p.m_packageSize, 10);
        EXPECT_EQ(p.m_numFiles, 2);
    }
    // The counters are back to nothing for later single copies.
    FileNameC a = fn("t/a");
    FileNameC single = fn("single");
    rec.m_calls.clear();
    EXPECT_EQ(m_fs->copy(&a, &single, record, &rec), 0);
    ASSERT_EQ(rec.m_calls.size(), 1u);
    EXPECT_EQ(rec.m_calls[0].m_packageSize, 4);
    EXPECT_EQ(rec.m_calls[0].m_numFiles, 1);
}

TEST_F(FileServiceCopyTest, LinksInATreeAreNeverDescended) {
    ASSERT_TRUE(makeDir(at("outside")));
    ASSERT_TRUE(writeFile(at("outside/secret"), "s"));
    ASSERT_TRUE(makeDir(at("t")));
    ASSERT_TRUE(writeFile(at("t/f"), "f"));
    ASSERT_TRUE(makeLink(at("outside"), at("t/dirlink")));
    ASSERT_TRUE(makeLink(at("t/f"), at("t/filelink")));
    ASSERT_TRUE(makeLink("..", at("t/loop")));
    FileNameC t = fn("t");
    FileNameC copy = fn("copy");
    EXPECT_EQ(m_fs->copy(&t, &copy, nullptr, nullptr), 0);
    char target[256] = {0};
    ASSERT_GT(readlink(at("copy/dirlink").c_str(), target, sizeof(target) - 1), 0);
    EXPECT_EQ(std::string(target), at("outside"));
    struct stat st;
    ASSERT_EQ(lstat(at("copy/dirlink").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));  // made again as a link, not walked
    ASSERT_EQ(lstat(at("copy/filelink").c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));  // a link to a file is copied through its contents
    EXPECT_EQ(readFile(at("copy/filelink")), "f");
    ASSERT_EQ(lstat(at("copy/loop").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
}

TEST_F(FileServiceCopyTest, TreeCopyStopsAtTheFirstFailure) {
    ASSERT_TRUE(makeDir(at("t")));
    ASSERT_TRUE(makeLink(at("missing"), at("t/dangling")));
    FileNameC t = fn("t");
    FileNameC copy = fn("copy");
    EXPECT_EQ(m_fs->copy(&t, &copy, nullptr, nullptr), 0xE0CB0016);
    FileNameC again = fn("copy/inner");
    ASSERT_TRUE(makeDir(at("t2")));
    FileNameC t2 = fn("t2");
    EXPECT_EQ(m_fs->copy(&t2, &again, nullptr, nullptr), 0);
    FileNameC noParent = fn("no/parent");
    EXPECT_EQ(m_fs->copy(&t2, &noParent, nullptr, nullptr), 0xE0CB0002);
    EXPECT_EQ(lastText(), "Cannot create directory '" + at("no/parent") + "'");
}

TEST_F(FileServiceCopyTest, UnreadableFolderMakesTheTreeCopyFail) {
    const std::string base = m_dir.path();
    int rc = runUnprivileged(base, [&] {
        if (!makeDir(base + "/t") || !makeDir(base + "/t/locked") ||
            !writeFile(base + "/t/locked/x", "x") || chmod((base + "/t/locked").c_str(), 0) != 0)
            return 10;
        FileNameC t = name(base + "/t");
        FileNameC copy = name(base + "/copy");
        return FileService()->copy(&t, &copy, nullptr, nullptr) == 0xE000000D ? 0 : 11;
    });
    if (rc == 77) GTEST_SKIP() << "cannot drop privileges";
    EXPECT_EQ(rc, 0);
}

}  // namespace
