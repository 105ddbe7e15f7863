// The folder rule on real folders and links: every folder a path leads
// through is judged, a link by its owner and then by where it leads, and a
// folder to be made is made only where the rule holds.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "common/cmnlib/tests/ForkChild.h"
#include "common/file/PathTrust.h"
#include "common/testsupport/AsNobody.h"

namespace pathtrusttest {

class PathTrustTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(0, chmod(m_Dir.path().c_str(), 0755));  // 65534 may pass through
        ASSERT_EQ(0, mkdir(at("ok").c_str(), 0755));
        ASSERT_EQ(0, mkdir(at("shared").c_str(), 0755));
        ASSERT_EQ(0, chmod(at("shared").c_str(), 01777));
        ASSERT_EQ(0, mkdir(at("open").c_str(), 0755));
        ASSERT_EQ(0, mkdir(at("open/in").c_str(), 0755));
        ASSERT_EQ(0, chmod(at("open").c_str(), 0777));
        ASSERT_TRUE(cmntest::writeFile(at("file"), "x"));
        ASSERT_EQ(0, symlink(at("open/in").c_str(), at("viaopen").c_str()));
        ASSERT_EQ(0, symlink("ok", at("rel").c_str()));
        ASSERT_EQ(0, symlink("loop", at("loop").c_str()));
        m_Planted = testsupport::symlinkAsNobody(at("ok"), at("shared/evil"));
        if (geteuid() == 0) {
            ASSERT_TRUE(m_Planted);
        }
    }
    std::string at(const std::string& p_Name) const { return m_Dir.file(p_Name); }
    bool exists(const std::string& p_Name) const {
        struct stat st;
        return lstat(at(p_Name).c_str(), &st) == 0;
    }

    cmntest::TempDirT m_Dir;
    bool m_Planted = false;
};

TEST_F(PathTrustTest, EveryFolderAndLinkOnTheWayIsJudged) {
    const struct {
        const char* m_what;
        const char* m_dir;
        std::string m_problem;
        int m_errno;
    } cases[] = {
        {"a folder of ours", "ok", "", 0},
        {"a sticky folder anyone may write", "shared", "", 0},
        {"our link with a relative target", "rel", "", 0},
        {"below a folder anyone may write", "open/in", "folder '" + at("open") + "' is writable by others", EACCES},
        {"our link into a folder below one anyone may write", "viaopen",
         "folder '" + at("open") + "' is writable by others (on the way to '" + at("viaopen") + "')", EACCES},
        {"a link another user planted", "shared/evil",
         "link '" + at("shared/evil") + "' is owned by uid 65534 (on the way to '" + at("shared/evil") + "')",
         EACCES},
        {"a file on the way", "file/x", "folder '" + at("file") + "' is not a folder", ENOTDIR},
        {"a missing folder", "none", "folder '" + at("none") + "' cannot be read: No such file or directory",
         ENOENT},
        {"a link to itself", "loop",
         "link '" + at("loop") + "' cannot be followed: Too many levels of symbolic links (on the way to '" +
             at("loop") + "')",
         ELOOP},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_what);
        if (std::string(c.m_dir) == "shared/evil" && !m_Planted) continue;
        const FileFailureT refused = PathTrustFolderProblem(at(c.m_dir), false);
        EXPECT_EQ(c.m_problem, refused.m_Problem);
        EXPECT_EQ(c.m_errno, refused.m_Errno);
    }
}

TEST_F(PathTrustTest, AFolderIsMadeOnlyWhereTheRuleHolds) {
    FileFailureT made = PathTrustMakeFolder(at("new/a/b"), false, 0700);
    EXPECT_EQ("", made.m_Problem);
    EXPECT_EQ(0, made.m_Errno);
    struct stat st;
    ASSERT_EQ(0, lstat(at("new/a/b").c_str(), &st));
    EXPECT_EQ(0700U, st.st_mode & 07777);
    ASSERT_EQ(0, lstat(at("new/a").c_str(), &st));
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(0U, st.st_mode & 022);
    // Through our own link, into its target.
    EXPECT_EQ("", PathTrustMakeFolder(at("rel/made"), false, 0755).m_Problem);
    EXPECT_TRUE(exists("ok/made"));
    // Nothing is made in a folder others can change, nor through their link.
    made = PathTrustMakeFolder(at("open/new"), false, 0755);
    EXPECT_EQ("folder '" + at("open") + "' is writable by others", made.m_Problem);
    EXPECT_EQ(EACCES, made.m_Errno);
    EXPECT_FALSE(exists("open/new"));
    if (m_Planted) {
        made = PathTrustMakeFolder(at("shared/evil/new"), false, 0755);
        EXPECT_NE("", made.m_Problem);
        EXPECT_EQ(EACCES, made.m_Errno);
        EXPECT_FALSE(exists("ok/new"));
    }
    // A file on the way stops the making with the system's reason.
    made = PathTrustMakeFolder(at("file/new"), false, 0755);
    EXPECT_EQ("folder '" + at("file") + "' is not a folder", made.m_Problem);
    EXPECT_EQ(ENOTDIR, made.m_Errno);
}

}  // namespace pathtrusttest
