// The group rule reads every entry of a gid: with a group database of the
// test's own (a private mount namespace's /etc/group), a gid whose first
// entry has no member and whose second lists another user is shared, as
// the system grants that user the group. /etc/gshadow grants members too,
// and a group the database does not list (a directory service that finds
// it by number without members, or no entry at all) counts as others.
#include <dlfcn.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "common/cmnlib/tests/ForkChild.h"
#include "common/file/GroupTrust.h"
#include "common/file/PathTrust.h"
#include "common/testsupport/MountNamespace.h"
#include "common/testsupport/OwnGroupFile.h"

namespace grouptrusttest {

const char c_Rule[] =
    ": a group counts as others unless it is root's (gid 0) or has no member but the running user";

TEST(GroupTrust, EveryEntryOfAGidGrantsItsMembers) {
    if (geteuid() != 0) GTEST_SKIP() << "a group file of the test's own needs root";
    ASSERT_TRUE(testsupport::privateMountNamespace());
    const gid_t gid = testsupport::unusedGid();
    ASSERT_NE(0U, gid);
    cmntest::TempDirT dir;
    const std::string folder = dir.file("shared");
    ASSERT_EQ(0, mkdir(folder.c_str(), 0755));
    ASSERT_EQ(0, chown(folder.c_str(), 0, gid));
    ASSERT_EQ(0, chmod(folder.c_str(), 0775));
    const std::string g = std::to_string(gid);
    const std::string refused = "folder '" + folder +
                                "' is writable by its group 'trkfirst' (gid " + g +
                                "), which has the member 'nobody'" + c_Rule;
    const struct {
        const char* m_what;
        std::string m_lines;
        std::string m_problem;
    } cases[] = {
        {"a second entry lists another user",
         "trkfirst:x:" + g + ":\ntrksecond:x:" + g + ":nobody\n", refused},
        {"a second entry adds another user to ours",
         "trkfirst:x:" + g + ":root\ntrksecond:x:" + g + ":root,nobody\n", refused},
        {"one entry without members", "trkfirst:x:" + g + ":\n", ""},
        {"a second entry lists only the running user",
         "trkfirst:x:" + g + ":\ntrksecond:x:" + g + ":root\n", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_what);
        const std::string groups = dir.file("group");
        const std::string said = dir.file("said");
        ASSERT_TRUE(testsupport::writeGroupFile(groups, c.m_lines));
        const int status = testsupport::inGroupFile(groups, [&]() {
            GroupTrustForget();
            return cmntest::writeFile(said, PathTrustFolderProblem(folder, false).m_Problem) ? 0 : 1;
        });
        ASSERT_EQ(0, status);
        EXPECT_EQ(c.m_problem, cmntest::readFile(said));
    }
}

// A folder of gid p_Gid that its group may write, below p_Dir.
std::string groupFolder(const cmntest::TempDirT& p_Dir, const std::string& p_Name, gid_t p_Gid) {
    const std::string folder = p_Dir.file(p_Name);
    EXPECT_EQ(0, mkdir(folder.c_str(), 0755));
    EXPECT_EQ(0, chown(folder.c_str(), 0, p_Gid));
    EXPECT_EQ(0, chmod(folder.c_str(), 0775));
    return folder;
}

TEST(GroupTrust, OnlyAGroupListedWithItsMembersIsOurs) {
    if (geteuid() != 0 || access("/etc/gshadow", F_OK) != 0) GTEST_SKIP() << "needs root and /etc/gshadow";
    ASSERT_TRUE(testsupport::privateMountNamespace());
    const gid_t gid = testsupport::unusedGid();
    ASSERT_NE(0U, gid);
    const gid_t hidden = 3999000042u;  // the test module's "trkhidden42"
    cmntest::TempDirT dir;
    const std::string g = std::to_string(gid);
    const std::string listed = groupFolder(dir, "listed", gid);
    const std::string found = groupFolder(dir, "found", hidden);
    const std::string rule = "folder '" + listed + "' is writable by its group 'trkfirst' (gid " + g + "), which ";
    const struct {
        const char* m_what;
        std::string m_folder, m_shadow, m_problem;
    } cases[] = {
        {"found by its number only, without members", found, "",
         "folder '" + found + "' is writable by its group 'trkhidden42' (gid 3999000042), which the groups "
         "database does not list with its members (it is found by its number only)" + c_Rule},
        {"no entry at all", groupFolder(dir, "unknown", gid + 1), "",
         "folder '" + dir.file("unknown") + "' is writable by its group '" + std::to_string(gid + 1) + "' (gid " +
             std::to_string(gid + 1) + "), which has no entry in the groups database" + c_Rule},
        {"a member in /etc/gshadow only", listed, "trkfirst:!::nobody\n", rule + "has the member 'nobody'" + c_Rule},
        {"an administrator in /etc/gshadow", listed, "trkfirst:!:nobody:\n",
         rule + "has the administrator 'nobody' (in /etc/gshadow), who may make anyone a member" + c_Rule},
        {"a group password", listed, "trkfirst:$6$salt$hash::\n",
         rule + "has a group password with which anyone may join it (newgrp)" + c_Rule},
        {"listed, locked and without members", listed, "trkfirst:!::\n", ""},
        {"root's group", groupFolder(dir, "root", 0), "", ""},
    };
    const std::string groups = dir.file("group");
    const std::string shadow = dir.file("gshadow");
    const std::string nsswitch = dir.file("nsswitch.conf");
    ASSERT_TRUE(testsupport::writeGroupFile(groups, "trkfirst:x:" + g + ":\n"));
    ASSERT_TRUE(testsupport::writeNsswitch(nsswitch, "files trkhidden"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_what);
        const std::string said = dir.file("said");
        ASSERT_TRUE(cmntest::writeFile(shadow, c.m_shadow));
        const int status = testsupport::inFiles(
            {{groups, "/etc/group"}, {shadow, "/etc/gshadow"}, {nsswitch, "/etc/nsswitch.conf"}}, [&]() {
                // Loaded by its path first, the module answers for its name.
                if (dlopen(FILE_TEST_NSS_MODULE, RTLD_NOW | RTLD_GLOBAL) == nullptr) return 2;
                GroupTrustForget();
                return cmntest::writeFile(said, PathTrustFolderProblem(c.m_folder, false).m_Problem) ? 0 : 1;
            });
        ASSERT_EQ(0, status);
        EXPECT_EQ(c.m_problem, cmntest::readFile(said));
    }
}

}  // namespace grouptrusttest

namespace grouptrusttest {

// Where the users database has a source that is not walked whole (a
// directory service in nsswitch.conf's passwd line), an account no walk
// lists may have any group as its primary group: gid 100, member-less in
// the files, counts as others then, whether the service lists its users
// (its account is then named) or not. The local sources leave it ours.
TEST(GroupTrust, AGroupIsOthersWhereTheUsersDatabaseIsNotWalkedWhole) {
    if (geteuid() != 0) GTEST_SKIP() << "a group file of the test's own needs root";
    ASSERT_TRUE(testsupport::privateMountNamespace());
    const gid_t users = 100;  // the test module's account has it as its primary group
    const struct group* known = getgrgid(users);
    if (known != nullptr && known->gr_mem != nullptr && known->gr_mem[0] != nullptr) {
        GTEST_SKIP() << "gid 100 has members on this machine";
    }
    setpwent();
    while (const struct passwd* pw = getpwent()) {
        if (pw->pw_gid == users) GTEST_SKIP() << "gid 100 is the primary group of '" << pw->pw_name << "' here";
    }
    endpwent();
    const std::string name = known != nullptr ? known->gr_name : "trkusers";
    cmntest::TempDirT dir;
    const std::string folder = groupFolder(dir, "users", users);
    const std::string groups = dir.file("group");
    ASSERT_TRUE(testsupport::writeGroupFile(groups, known != nullptr ? "" : name + ":x:100:\n"));
    const std::string rule = "folder '" + folder + "' is writable by its group '" + name + "' (gid 100), which ";
    const std::string unlisted =
        rule + "may be the primary group of an account that the users database does not list: nsswitch.conf's "
               "passwd line names the source 'trkhidden', which is not walked whole" + c_Rule;
    const struct {
        const char* m_what;
        const char* m_users;
        bool m_enumerate;
        std::string m_problem;
    } cases[] = {
        {"the files alone", "files", false, ""},
        {"the local sources", "files systemd extrausers", false, ""},
        {"a directory service that lists no user", "files trkhidden", false, unlisted},
        {"after an action", "files [NOTFOUND=return] trkhidden", false, unlisted},
        {"a directory service that lists its users", "files trkhidden", true,
         rule + "is the primary group of 'trkdiruser'" + c_Rule},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_what);
        const std::string nsswitch = dir.file("nsswitch.conf");
        const std::string said = dir.file("said");
        ASSERT_TRUE(testsupport::writeNsswitch(nsswitch, "files", c.m_users));
        const int status = testsupport::inFiles({{groups, "/etc/group"}, {nsswitch, "/etc/nsswitch.conf"}}, [&]() {
            if (dlopen(FILE_TEST_NSS_MODULE, RTLD_NOW | RTLD_GLOBAL) == nullptr) return 2;
            if (c.m_enumerate) setenv("TRKHIDDEN_ENUMERATE", "1", 1);
            GroupTrustForget();
            return cmntest::writeFile(said, PathTrustFolderProblem(folder, false).m_Problem) ? 0 : 1;
        });
        ASSERT_EQ(0, status);
        EXPECT_EQ(c.m_problem, cmntest::readFile(said));
    }
}

}  // namespace grouptrusttest
