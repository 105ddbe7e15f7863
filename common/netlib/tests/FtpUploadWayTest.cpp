// The ways of FTP folders a run keeps: a final-name folder goes to the
// installation's file, a later run reads it from there, and a file another
// user could have written is not read.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "common/netlib/FTPUploadWay.h"
#include "common/cmnlib/tests/ForkChild.h"

namespace {

class FtpUploadWayTest : public ::testing::Test {
protected:
    void TearDown() override { ftp_ForgetUploadWays(); }
    cmntest::TempDirT m_dir;
};

TEST_F(FtpUploadWayTest, AFinalNameFolderIsKeptForLaterRuns) {
    const std::string kept = m_dir.file("ftp-final-name-folders");
    ftp_KeepUploadWaysIn(kept);
    ftp_NoteUploadWay("agent@127.0.0.1:21 in/Inventories", FtpWayFinal, "store-only");
    ftp_NoteUploadWay("agent@127.0.0.1:21 other", FtpWayTemporary, "renames");
    EXPECT_EQ("agent@127.0.0.1:21 in/Inventories\n", cmntest::readFile(kept));

    // The next run: only the final-name folder is known.
    ftp_ForgetUploadWays();
    EXPECT_EQ(FtpWayUnknown, ftp_UploadWay("agent@127.0.0.1:21 in/Inventories"));
    ftp_KeepUploadWaysIn(kept);
    EXPECT_EQ(FtpWayFinal, ftp_UploadWay("agent@127.0.0.1:21 in/Inventories"));
    EXPECT_EQ(FtpWayUnknown, ftp_UploadWay("agent@127.0.0.1:21 other"));
    EXPECT_EQ(FtpWayUnknown, ftp_UploadWay("anonymous@127.0.0.1:21 in/Inventories"))
        << "another login is another folder";

    // A file others may write is not read.
    ftp_ForgetUploadWays();
    ASSERT_EQ(0, chmod(kept.c_str(), 0666));
    ftp_KeepUploadWaysIn(kept);
    EXPECT_EQ(FtpWayUnknown, ftp_UploadWay("agent@127.0.0.1:21 in/Inventories"));
}

}  // namespace
