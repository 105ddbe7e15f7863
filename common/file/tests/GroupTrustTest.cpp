// The group rule reads every entry of a gid: with a group database of the
// test's own (a private mount namespace's /etc/group), a gid whose first
// entry has no member and whose second lists another user is shared, as
// the system grants that user the group.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "common/cmnlib/tests/ForkChild.h"
#include "common/file/GroupTrust.h"
#include "common/file/PathTrust.h"
#include "common/testsupport/OwnGroupFile.h"

namespace grouptrusttest {

const char c_Rule[] =
    ": a group counts as others unless it is root's (gid 0) or has no member but the running user";

TEST(GroupTrust, EveryEntryOfAGidGrantsItsMembers) {
    if (!testsupport::canOwnGroupFile()) GTEST_SKIP() << "needs root and a private mount namespace";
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
            return cmntest::writeFile(said, PathTrustFolderProblem(folder, false, nullptr)) ? 0 : 1;
        });
        ASSERT_EQ(0, status);
        EXPECT_EQ(c.m_problem, cmntest::readFile(said));
    }
}

}  // namespace grouptrusttest
