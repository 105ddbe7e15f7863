// The folder rule with real groups: a folder its group may write counts
// as one others may write unless that group is root's or has no member
// but the running user, in every place a run judges the folders it writes
// in (the log folder, the temporary and output folders, the package
// database's folder). A named entry of a folder's ACL that lets another
// user or a shared group write counts the same.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "Packaging/pkglib/PackageDbC.h"
#include "common/error/api/ErrorCheckpointC.h"
#include "common/error/api/ResultCodes.h"
#include "common/file/GroupTrust.h"
#include "common/file/PathTrust.h"
#include "loglib/log_PathTrust.h"
#include "tracker/trklib/TrkTempFolder.h"
#include "tracker/trklib/tests/TestUsersT.h"

namespace {

using usertest::TestGroupT;
using usertest::TestUserT;

const char c_Rule[] =
    ": a group counts as others unless it is root's (gid 0) or has no member but the running user";

class FolderGroupTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!usertest::canMakeUsers()) GTEST_SKIP() << "needs root, useradd and /bin/su";
        ASSERT_EQ(0, chmod(m_Dir.path().c_str(), 0755));
        ASSERT_TRUE(m_Member.made());
        ASSERT_TRUE(m_Shared.made() && m_Shared.add(m_Member.name()));
        ASSERT_TRUE(m_Empty.made());
        ASSERT_TRUE(m_Ours.made() && m_Ours.add("root"));
        // The account databases changed under this process.
        GroupTrustForget();
    }
    void TearDown() override { GroupTrustForget(); }

    // A folder of root's at p_Name, its group p_Gid, mode p_Mode.
    std::string folder(const std::string& p_Name, gid_t p_Gid, mode_t p_Mode) const {
        const std::string path = m_Dir.file(p_Name);
        EXPECT_EQ(0, mkdir(path.c_str(), 0755));
        EXPECT_EQ(0, chown(path.c_str(), 0, p_Gid));
        EXPECT_EQ(0, chmod(path.c_str(), p_Mode));
        return path;
    }
    // p_Path with the access ACL entries p_Entries added (setfacl).
    static std::string withAcl(const std::string& p_Path, const std::string& p_Entries) {
        EXPECT_EQ(0, std::system(("setfacl -m '" + p_Entries + "' '" + p_Path + "'").c_str()))
            << p_Entries;
        return p_Path;
    }
    std::string refusal(const std::string& p_Path, const TestGroupT& p_Group,
                        const std::string& p_Why) const {
        return refusal(p_Path, p_Group.name(), p_Group.gid(), p_Why);
    }
    static std::string refusal(const std::string& p_Path, const std::string& p_Group, gid_t p_Gid,
                               const std::string& p_Why) {
        return "folder '" + p_Path + "' is writable by its group '" + p_Group + "' (gid " +
               std::to_string(p_Gid) + "), which " + p_Why + c_Rule;
    }

    cmntest::TempDirT m_Dir;
    TestUserT m_Member{"gm", m_Dir.file("home")};
    TestGroupT m_Shared{"s"};
    TestGroupT m_Empty{"e"};
    TestGroupT m_Ours{"o"};
};

TEST_F(FolderGroupTest, AGroupCountsAsOthersUnlessItIsRootsOrOnlyOurs) {
    const std::string primary = "is the primary group of '" + m_Member.name() + "'";
    const struct {
        const char* m_what;
        std::string m_dir;
        std::string m_problem;
    } cases[] = {
        {"root's group", folder("root", 0, 0775), ""},
        {"a group without members", folder("empty", m_Empty.gid(), 0775), ""},
        {"a group whose only member is the running user", folder("ours", m_Ours.gid(), 0775), ""},
        {"a group another user is listed in", folder("shared", m_Shared.gid(), 0775),
         refusal(m_Dir.file("shared"), m_Shared, "has the member '" + m_Member.name() + "'")},
        {"another user's primary group", folder("primary", m_Member.gid(), 0775),
         refusal(m_Dir.file("primary"), m_Member.name(), m_Member.gid(), primary)},
        {"a shared group's folder with the sticky bit", folder("sticky", m_Shared.gid(), 01775),
         ""},
        {"a shared group's folder it may not write", folder("readonly", m_Shared.gid(), 0755), ""},
        {"below a shared group's folder", folder("shared/in", 0, 0755),
         refusal(m_Dir.file("shared"), m_Shared, "has the member '" + m_Member.name() + "'")},
        {"root's folder whose ACL lets another user write",
         withAcl(folder("acl", 0, 0755), "u:" + m_Member.name() + ":rwx"),
         "folder '" + m_Dir.file("acl") + "' is writable by user '" + m_Member.name() + "' (uid " +
             std::to_string(m_Member.uid()) + ") through its ACL"},
        {"root's folder whose ACL lets a shared group write",
         withAcl(folder("aclgroup", 0, 0755), "g:" + m_Shared.name() + ":rwx"),
         "folder '" + m_Dir.file("aclgroup") + "' is writable by the group '" + m_Shared.name() +
             "' (gid " + std::to_string(m_Shared.gid()) +
             ") through its ACL, which has the member '" + m_Member.name() + "'" + c_Rule},
        {"the same with the sticky bit",
         withAcl(folder("aclsticky", 0, 01755), "u:" + m_Member.name() + ":rwx"), ""},
        {"root's folder whose ACL lets another user read",
         withAcl(folder("aclread", 0, 0755), "u:" + m_Member.name() + ":r-x"), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_what);
        const FileFailureT refused = PathTrustFolderProblem(c.m_dir, false);
        EXPECT_EQ(c.m_problem, refused.m_Problem);
        EXPECT_EQ(c.m_problem.empty() ? 0 : EACCES, refused.m_Errno);
        const bool passes = c.m_problem.empty();
        EXPECT_EQ(c.m_problem, log_LogDirectoryProblem(c.m_dir));
        // The package database's own folder takes no sticky bit either.
        struct stat st;
        ASSERT_EQ(0, stat(c.m_dir.c_str(), &st));
        EXPECT_EQ(passes && (st.st_mode & S_ISVTX) == 0, PackageDbC::IsSafeFolder(c.m_dir));
        ErrorCheckpointC mark;
        EXPECT_EQ(passes, succeeded(TrkPrepareOutputFolder(c.m_dir)));
        EXPECT_EQ(passes, succeeded(TrkPrepareTempFolder(c.m_dir)));
        mark.rollback();
    }
}

// What a member of the shared group could do in such a folder (replace the
// folder the run is to make with a link of its own) never happens: the
// run makes nothing there.
TEST_F(FolderGroupTest, NothingIsMadeInASharedGroupsFolder) {
    const std::string shared = folder("shared", m_Shared.gid(), 0775);
    ErrorCheckpointC mark;
    EXPECT_TRUE(failed(TrkPrepareOutputFolder(shared + "/Inventories")));
    EXPECT_TRUE(failed(TrkPrepareTempFolder(shared + "/temp")));
    EXPECT_FALSE(log_MakeDirectories(shared + "/log"));
    mark.rollback();
    for (const char* made : {"/Inventories", "/temp", "/log"}) {
        struct stat st;
        EXPECT_NE(0, lstat((shared + made).c_str(), &st)) << made;
    }
}

}  // namespace
