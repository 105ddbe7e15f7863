// The ways of FTP folders a run keeps: a folder is kept as one of final
// names only on proof (an answer that says renames are not allowed, or the
// same refusal in a later run), for a bounded number of runs; a refusal
// that may pass is only noted; a file another user could have written is
// not read.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "common/cmnlib/tests/ForkChild.h"
#include "common/netlib/FTPUploadWay.h"
#include "common/netlib/NetWarning.h"

namespace {

const std::string c_box = "agent@127.0.0.1:21 in/Inventories";

std::vector<std::string>& said() {
    static std::vector<std::string> s_said;
    return s_said;
}

void keep(NetNoteKindT p_Kind, const std::string& p_Text) {
    said().push_back((p_Kind == NetNoteShown ? "WARNING: " : "") + p_Text);
}

class FtpUploadWayTest : public ::testing::Test {
protected:
    void SetUp() override {
        said().clear();
        m_before = NetSetWarningSink(&keep);
        ftp_KeepUploadWaysIn(m_kept);
    }
    void TearDown() override {
        ftp_ForgetUploadWays();
        NetSetWarningSink(m_before);
    }
    // The next run of the same installation.
    void nextRun() {
        ftp_ForgetUploadWays();
        ftp_KeepUploadWaysIn(m_kept);
    }
    cmntest::TempDirT m_dir;
    const std::string m_kept = m_dir.file("ftp-final-name-folders");
    NetWarningSinkT m_before = nullptr;
};

TEST_F(FtpUploadWayTest, AProofKeepsTheFolderForABoundedNumberOfRuns) {
    EXPECT_TRUE(ftp_NoteRefusedWay(c_box, 550, true, "refused (550 Permission denied.)"));
    ftp_NoteUploadWay("agent@127.0.0.1:21 other", FtpWayTemporary, "renames");
    EXPECT_EQ("# FTP upload ways 2\nfinal 10 " + c_box + "\n", cmntest::readFile(m_kept));
    ASSERT_EQ(2u, said().size());
    EXPECT_EQ(0u, said()[0].find("WARNING: refused (550 Permission denied.): copies there go up under"))
        << said()[0];
    EXPECT_NE(std::string::npos, said()[0].find("remove the folder's line from '" + m_kept + "'")) << said()[0];
    EXPECT_EQ(FtpWayFinal, ftp_UploadWay(c_box)) << "the run's later copies";

    for (unsigned run = 1; run <= c_ftpWayRetryRuns; ++run) {
        SCOPED_TRACE(run);
        nextRun();
        EXPECT_EQ(FtpWayFinal, ftp_UploadWay(c_box));
        EXPECT_EQ(FtpWayFinal, ftp_UploadWay(c_box)) << "counted once a run";
        EXPECT_EQ(FtpWayUnknown, ftp_UploadWay("agent@127.0.0.1:21 other"));
        EXPECT_EQ(FtpWayUnknown, ftp_UploadWay("anonymous@127.0.0.1:21 in/Inventories"))
            << "another login is another folder";
    }
    // The run past the bound tries the temporary again; where it renames
    // now, the folder is forgotten.
    nextRun();
    said().clear();
    EXPECT_EQ(FtpWayUnknown, ftp_UploadWay(c_box));
    ASSERT_EQ(1u, said().size());
    EXPECT_NE(std::string::npos, said()[0].find("tries the temporary there again")) << said()[0];
    ftp_NoteUploadWay(c_box, FtpWayTemporary, "renames");
    EXPECT_EQ("# FTP upload ways 2\n", cmntest::readFile(m_kept));
    nextRun();
    EXPECT_EQ(FtpWayUnknown, ftp_UploadWay(c_box));
}

TEST_F(FtpUploadWayTest, AFolderRefusedAgainAfterTheBoundIsKeptWithoutANewWarning) {
    ASSERT_TRUE(ftp_NoteRefusedWay(c_box, 550, true, "refused"));
    for (unsigned run = 0; run <= c_ftpWayRetryRuns; ++run) {
        nextRun();
        ftp_UploadWay(c_box);
    }
    said().clear();
    // A busy file in the run that tries again: the folder was proven before.
    EXPECT_TRUE(ftp_NoteRefusedWay(c_box, 550, false, "busy"));
    ASSERT_EQ(1u, said().size());
    EXPECT_EQ(std::string::npos, said()[0].find("WARNING")) << said()[0];
    EXPECT_EQ("# FTP upload ways 2\nfinal 10 " + c_box + "\n", cmntest::readFile(m_kept));
}

TEST_F(FtpUploadWayTest, ARefusalThatMayPassCountsOnlyWhenALaterRunMeetsItAgain) {
    const struct {
        const char* m_what;
        long m_next;    // the next run's refusal code, 0 for a rename that worked
        bool m_proven;  // the folder is then final names only
    } cases[] = {
        {"the same refusal again", 550, true},
        {"another refusal", 553, false},
        {"a rename that worked", 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_what);
        ftp_ForgetUploadWays();
        ::unlink(m_kept.c_str());
        ftp_KeepUploadWaysIn(m_kept);
        EXPECT_FALSE(ftp_NoteRefusedWay(c_box, 550, false, "busy"));
        EXPECT_FALSE(ftp_NoteRefusedWay(c_box, 550, false, "busy")) << "the same run proves nothing";
        EXPECT_EQ(FtpWayUnknown, ftp_UploadWay(c_box)) << "the run's next copy tries the temporary";
        EXPECT_EQ("# FTP upload ways 2\nonce 550 " + c_box + "\n", cmntest::readFile(m_kept));

        nextRun();
        EXPECT_EQ(FtpWayUnknown, ftp_UploadWay(c_box));
        if (c.m_next != 0) {
            EXPECT_EQ(c.m_proven, ftp_NoteRefusedWay(c_box, c.m_next, false, "busy"));
        } else {
            ftp_NoteUploadWay(c_box, FtpWayTemporary, "renames");
        }
        const std::string left = c.m_proven ? "final 10 " + c_box + "\n"
                                 : c.m_next != 0 ? "once " + std::to_string(c.m_next) + " " + c_box + "\n"
                                                 : std::string();
        EXPECT_EQ("# FTP upload ways 2\n" + left, cmntest::readFile(m_kept));
    }
}

TEST_F(FtpUploadWayTest, TheFileIsReadAsWrittenByHandOrByAnEarlierVersion) {
    const struct {
        const char* m_what;
        std::string m_text;
        FtpUploadWayT m_way;  // of c_box in the run that reads it
    } cases[] = {
        {"one folder a line", c_box + "\n", FtpWayFinal},
        {"final names set by hand", "# FTP upload ways 2\nfinal always " + c_box + "\n", FtpWayFinal},
        {"past its bound", "# FTP upload ways 2\nfinal 0 " + c_box + "\n", FtpWayUnknown},
        {"a count past the bound", "# FTP upload ways 2\nfinal 99 " + c_box + "\n", FtpWayUnknown},
        {"a refusal noted", "# FTP upload ways 2\nonce 550 " + c_box + "\n", FtpWayUnknown},
        {"a line of no kind", "# FTP upload ways 2\n" + c_box + "\n", FtpWayUnknown},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_what);
        cmntest::writeFile(m_kept, c.m_text);
        ASSERT_EQ(0, chmod(m_kept.c_str(), 0644));
        nextRun();
        EXPECT_EQ(c.m_way, ftp_UploadWay(c_box));
    }
    // A line set by hand stays as it is.
    cmntest::writeFile(m_kept, "# FTP upload ways 2\nfinal always " + c_box + "\n");
    nextRun();
    EXPECT_EQ(FtpWayFinal, ftp_UploadWay(c_box));
    ftp_NoteUploadWay("agent@127.0.0.1:21 other", FtpWayFinal, "refused");
    EXPECT_EQ("# FTP upload ways 2\nfinal always " + c_box + "\nfinal 10 agent@127.0.0.1:21 other\n",
              cmntest::readFile(m_kept));

    // A file others may write is not read.
    ASSERT_EQ(0, chmod(m_kept.c_str(), 0666));
    nextRun();
    EXPECT_EQ(FtpWayUnknown, ftp_UploadWay(c_box));
}

}  // namespace
