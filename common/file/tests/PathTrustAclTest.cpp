// The folder rule reads a folder's access ACL: a named entry that lets
// another user, or a group others share, write (with the mask) is a write
// by others, whatever the mode bits show; one of root's, of the running
// user's, or cut by the mask is not. An ACL that cannot be read refuses.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "common/cmnlib/tests/ForkChild.h"
#include "common/file/GroupTrust.h"
#include "common/file/PathTrust.h"
#include "common/testsupport/AsNobody.h"
#include "common/testsupport/MountNamespace.h"
#include "common/testsupport/OwnGroupFile.h"

namespace pathtrustacltest {

bool haveSetfacl() { return geteuid() == 0 && access("/usr/bin/setfacl", X_OK) == 0; }

class PathTrustAclTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!haveSetfacl()) GTEST_SKIP() << "needs root and setfacl (the acl package)";
        ASSERT_EQ(0, chmod(m_Dir.path().c_str(), 0755));
        GroupTrustForget();
    }
    // A folder of root's at p_Name, mode p_Mode, with the ACL entries p_Acl.
    std::string folder(const std::string& p_Name, mode_t p_Mode, const std::string& p_Acl) const {
        const std::string path = m_Dir.file(p_Name);
        EXPECT_EQ(0, mkdir(path.c_str(), 0755));
        EXPECT_EQ(0, chmod(path.c_str(), p_Mode));
        if (!p_Acl.empty()) {
            EXPECT_EQ(0,
                      std::system(("/usr/bin/setfacl -m '" + p_Acl + "' '" + path + "'").c_str()))
                << p_Acl;
        }
        return path;
    }
    cmntest::TempDirT m_Dir;
};

TEST_F(PathTrustAclTest, ANamedEntryThatMayWriteIsAWriteByOthers) {
    const std::string nobody = getpwuid(65534) != nullptr ? getpwuid(65534)->pw_name : "";
    const std::string nogroup = getgrgid(65534) != nullptr ? getgrgid(65534)->gr_name : "";
    ASSERT_FALSE(nobody.empty() || nogroup.empty());
    const std::string byUser = "is writable by user '" + nobody + "' (uid 65534) through its ACL";
    const std::string byGroup = GroupTrustWriteProblem(65534, "the group", " through its ACL");
    ASSERT_NE("", byGroup);
    EXPECT_EQ(0U, byGroup.find("is writable by the group '" + nogroup +
                               "' (gid 65534) through its ACL, which "));
    const struct {
        const char* m_what;
        std::string m_dir;
        std::string m_problem;  // the refused folder's path comes first
    } cases[] = {
        {"another user may write", folder("user", 0755, "u:65534:rwx"),
         "'" + m_Dir.file("user") + "' " + byUser},
        {"a group of others may write", folder("group", 0755, "g:65534:rwx"),
         "'" + m_Dir.file("group") + "' " + byGroup},
        {"below a folder another user may write", folder("user/in", 0755, ""),
         "'" + m_Dir.file("user") + "' " + byUser},
        {"the mask takes the write away", folder("masked", 0755, "u:65534:rwx,m::r-x"), ""},
        {"another user may only read", folder("reader", 0755, "u:65534:r-x"), ""},
        {"root's entry", folder("root", 0755, "u:0:rwx,g:0:rwx"), ""},
        {"a sticky folder", folder("sticky", 01755, "u:65534:rwx"), ""},
        {"no ACL, group root's", folder("plain", 0775, ""), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_what);
        const FileFailureT refused = PathTrustFolderProblem(c.m_dir, false);
        EXPECT_EQ(c.m_problem.empty() ? "" : "folder " + c.m_problem, refused.m_Problem);
        EXPECT_EQ(c.m_problem.empty() ? 0 : EACCES, refused.m_Errno);
        if (std::string(c.m_what) == "another user may write") {
            // The entry is real: the other user does write there.
            const bool planted = testsupport::symlinkAsNobody("/", c.m_dir + "/planted");
            EXPECT_TRUE(planted);
        }
    }
}

// With an ACL the mode's group bits are its mask: the owning group writes
// only as its own entry allows. A folder of a group others share whose
// group:: entry only reads passes, also where any group write refuses.
TEST_F(PathTrustAclTest, TheOwningGroupWritesAsItsOwnEntryAllows) {
    const std::string shared = GroupTrustWriteProblem(65534, "its group", "");
    ASSERT_NE("", shared);
    const struct {
        const char* m_what;
        const char* m_acl;
        std::string m_others, m_anyGroup;  // the refusals without and with group writes refused
    } cases[] = {
        {"group::r-x mask::rwx", "g::r-x,m::rwx", "", ""},
        {"group::rwx mask::rwx", "g::rwx,m::rwx", shared, "is writable by its group"},
        {"group::r-x, a named group that writes", "g::r-x,g:65534:rwx,m::rwx",
         GroupTrustWriteProblem(65534, "the group", " through its ACL"),
         "is writable by the group '" + GroupTrustName(65534) + "' (gid 65534) through its ACL"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_what);
        const std::string dir = folder("owning" + std::to_string(n++), 0755, c.m_acl);
        ASSERT_EQ(0, chown(dir.c_str(), 0, 65534));
        const std::string prefix = "folder '" + dir + "' ";
        EXPECT_EQ(c.m_others.empty() ? "" : prefix + c.m_others, PathTrustFolderProblem(dir, false).m_Problem);
        EXPECT_EQ(c.m_anyGroup.empty() ? "" : prefix + c.m_anyGroup, PathTrustFolderProblem(dir, true).m_Problem);
    }
}

TEST_F(PathTrustAclTest, AnAclThatCannotBeReadRefuses) {
    if (geteuid() != 0) GTEST_SKIP() << "a private mount namespace needs root";
    ASSERT_TRUE(testsupport::privateMountNamespace());
    // Another user's run, where the folder cannot be read and no /proc
    // serves its descriptor: the ACL cannot be had.
    const std::string closed = folder("closed", 0771, "u:0:rwx");
    const std::string plain = folder("plain", 0751, "");
    const std::string said = m_Dir.file("said");
    ASSERT_TRUE(cmntest::writeFile(said, ""));
    ASSERT_EQ(0, chmod(said.c_str(), 0666));
    const pid_t pid = fork();
    if (pid == 0) {
        if (unshare(CLONE_NEWNS) != 0 ||
            mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount("none", "/proc", "tmpfs", 0, nullptr) != 0 || setgid(65534) != 0 ||
            setuid(65534) != 0) {
            _exit(90);
        }
        GroupTrustForget();
        const std::string text = PathTrustFolderProblem(closed, false).m_Problem + "\n" +
                                 PathTrustFolderProblem(plain, false).m_Problem;
        const int out = open(said.c_str(), O_WRONLY);
        _exit(out >= 0 && write(out, text.data(), text.size()) == static_cast<ssize_t>(text.size())
                  ? 0
                  : 91);
    }
    int status = 0;
    ASSERT_TRUE(pid > 0 && testsupport::waitChildUntil(pid, status, testsupport::DeadlineC()));
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(0, WEXITSTATUS(status));
    EXPECT_EQ("folder '" + closed + "' has an ACL that cannot be read: No such file or directory\n",
              cmntest::readFile(said));
}

}  // namespace pathtrustacltest
