// The order file of an upload folder: what a run records as it makes each
// copy, read back by the upload; a file that is not the agent's own, or a
// line of another form, counts for nothing.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "common/cmnlib/tests/ForkChild.h"
#include "uploader/upllib/UplCopyOrder.h"

namespace {

class CopyOrderTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/upl_order_XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(&pattern[0]));
        m_dir = pattern;
        m_fd = ::open(m_dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(m_fd, 0);
    }
    void TearDown() override {
        if (m_fd >= 0) ::close(m_fd);
        std::error_code ignored;
        std::filesystem::remove_all(m_dir, ignored);
    }
    // A copy named p_Name, recorded as made now.
    void make(const std::string& p_Name, UplCopyKindE p_Kind, const std::string& p_Chain = "Machine /etc/c.ini") {
        ASSERT_TRUE(cmntest::writeFile(m_dir + "/" + p_Name, p_Name));
        ASSERT_TRUE(UplRecordCopy(m_fd, p_Name, p_Kind, p_Chain)) << p_Name;
    }
    std::string order() const { return m_dir + "/" + UplCopyOrderName(); }

    std::string m_dir;
    int m_fd = -1;
};

TEST_F(CopyOrderTest, EachCopyIsRecordedAsTheNewest) {
    make("a full.sxi.gz", UplCopyKindE::c_Full);
    make("b.sxi.gz", UplCopyKindE::c_Delta);
    make("c.sxi.gz", UplCopyKindE::c_Delta, "User /etc/c.ini");
    auto read = UplReadCopyOrder(m_fd);
    ASSERT_EQ(3u, read.size());
    EXPECT_LT(read["a full.sxi.gz"].m_seq, read["b.sxi.gz"].m_seq);
    EXPECT_LT(read["b.sxi.gz"].m_seq, read["c.sxi.gz"].m_seq);
    EXPECT_EQ(UplCopyKindE::c_Full, read["a full.sxi.gz"].m_kind);
    EXPECT_EQ(UplCopyKindE::c_Delta, read["b.sxi.gz"].m_kind);
    EXPECT_EQ("User /etc/c.ini", read["c.sxi.gz"].m_chain);
    struct stat st;
    ASSERT_EQ(0, stat(order().c_str(), &st));
    EXPECT_EQ(0600u, st.st_mode & 07777);
    // A copy made again under a name takes its place at the end; one that
    // is gone loses its line.
    ASSERT_EQ(0, unlink((m_dir + "/c.sxi.gz").c_str()));
    make("a full.sxi.gz", UplCopyKindE::c_Delta);
    read = UplReadCopyOrder(m_fd);
    ASSERT_EQ(2u, read.size());
    EXPECT_LT(read["b.sxi.gz"].m_seq, read["a full.sxi.gz"].m_seq);
    EXPECT_EQ(UplCopyKindE::c_Delta, read["a full.sxi.gz"].m_kind);
    EXPECT_TRUE(UplIsCopyOrderFile(UplCopyOrderName()));
    EXPECT_FALSE(UplIsCopyOrderFile("b.sxi.gz"));
}

// Copies removed (superseded by a full) lose their lines; the file is not
// written when no line goes, nor made when there is none.
TEST_F(CopyOrderTest, APruneDropsTheLinesOfRemovedCopies) {
    EXPECT_TRUE(UplPruneCopyOrder(m_fd));
    struct stat st;
    EXPECT_NE(0, lstat(order().c_str(), &st)) << "made with nothing to record";
    make("a.sxi.gz", UplCopyKindE::c_Full);
    make("b.sxi.gz", UplCopyKindE::c_Delta);
    make("c.sxi.gz", UplCopyKindE::c_Full);
    ASSERT_EQ(0, lstat(order().c_str(), &st));
    EXPECT_TRUE(UplPruneCopyOrder(m_fd));
    struct stat same;
    ASSERT_EQ(0, lstat(order().c_str(), &same));
    EXPECT_EQ(st.st_ino, same.st_ino) << "rewritten with nothing gone";
    ASSERT_EQ(0, unlink((m_dir + "/a.sxi.gz").c_str()));
    ASSERT_EQ(0, unlink((m_dir + "/b.sxi.gz").c_str()));
    EXPECT_TRUE(UplPruneCopyOrder(m_fd));
    auto read = UplReadCopyOrder(m_fd);
    ASSERT_EQ(1u, read.size());
    EXPECT_EQ(3u, read["c.sxi.gz"].m_seq);
    // The next record still counts on from the newest ever made.
    make("d.sxi.gz", UplCopyKindE::c_Delta);
    EXPECT_EQ(4u, UplReadCopyOrder(m_fd)["d.sxi.gz"].m_seq);
}

TEST_F(CopyOrderTest, WhatIsNotTheAgentsOwnCountsForNothing) {
    make("a.sxi.gz", UplCopyKindE::c_Full);
    // A name with a line end or a tab cannot be a line's field.
    errno = 0;
    EXPECT_FALSE(UplRecordCopy(m_fd, "x\ny.sxi.gz", UplCopyKindE::c_Delta, ""));
    EXPECT_EQ(EINVAL, errno);
    EXPECT_FALSE(UplRecordCopy(m_fd, "t.sxi.gz", UplCopyKindE::c_Delta, "a\tb"));
    // Lines of another form are passed over, the rest read.
    ASSERT_TRUE(cmntest::writeFile(order(), "7\tFull\tc\tgood.sxi.gz\nx\tFull\tc\tbad\n8\tOther\tc\tbad2\n"
                                            "9\tDelta\tc\n10\tDelta\tc\tcut"));
    auto read = UplReadCopyOrder(m_fd);
    ASSERT_EQ(1u, read.size());
    EXPECT_EQ(7u, read["good.sxi.gz"].m_seq);
    // A second name of the file, or a link in its place, is not read.
    ASSERT_EQ(0, link(order().c_str(), (m_dir + "/other").c_str()));
    EXPECT_TRUE(UplReadCopyOrder(m_fd).empty());
    ASSERT_EQ(0, unlink((m_dir + "/other").c_str()));
    ASSERT_EQ(0, rename(order().c_str(), (m_dir + "/real").c_str()));
    ASSERT_EQ(0, symlink("real", order().c_str()));
    EXPECT_TRUE(UplReadCopyOrder(m_fd).empty());
    // A record replaces the link, never writing through it.
    make("b.sxi.gz", UplCopyKindE::c_Delta);
    struct stat st;
    ASSERT_EQ(0, lstat(order().c_str(), &st));
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(1u, UplReadCopyOrder(m_fd).size());
}

}  // namespace
