// Removing a killed run's temporaries: only the regular files of the running
// user with one name that the caller names as its own, in a folder that
// passes the folder rule, reached and removed through its descriptor.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <set>
#include <string>
#include <vector>

#include "common/cmnlib/tests/ForkChild.h"
#include "common/file/RemoveLeftovers.h"

namespace {

bool exists(const std::string& p_Path) {
    struct stat st;
    return lstat(p_Path.c_str(), &st) == 0;
}

bool isLeft(const std::string& p_Name) { return p_Name.compare(0, 5, "left.") == 0; }

TEST(RemoveLeftoversTest, OnlyOwnRegularFilesOfTheNamedKindGo) {
    cmntest::TempDirT dir;
    const std::string folder = dir.file("folder");
    ASSERT_EQ(0, mkdir(folder.c_str(), 0700));
    const std::string decoy = dir.file("decoy");
    ASSERT_TRUE(cmntest::writeFile(decoy, "keep\n"));
    ASSERT_TRUE(cmntest::writeFile(folder + "/left.a", "x"));
    ASSERT_TRUE(cmntest::writeFile(folder + "/left.b", ""));
    ASSERT_TRUE(cmntest::writeFile(folder + "/kept", "x"));
    ASSERT_EQ(0, symlink(decoy.c_str(), (folder + "/left.link").c_str()));
    ASSERT_EQ(0, link(decoy.c_str(), (folder + "/left.second-name").c_str()));
    ASSERT_EQ(0, mkdir((folder + "/left.folder").c_str(), 0700));
    ASSERT_EQ(0, mkfifo((folder + "/left.fifo").c_str(), 0600));
    const bool root = geteuid() == 0;
    if (root) {
        ASSERT_TRUE(cmntest::writeFile(folder + "/left.theirs", "x"));
        ASSERT_EQ(0, chown((folder + "/left.theirs").c_str(), 65534, 65534));
    }
    std::vector<std::string> removed;
    EXPECT_EQ(0, RemoveLeftovers(folder, isLeft, removed));
    EXPECT_EQ((std::set<std::string>{"left.a", "left.b"}), std::set<std::string>(removed.begin(), removed.end()));
    for (const char* name : {"left.a", "left.b"}) EXPECT_FALSE(exists(folder + "/" + name)) << name;
    for (const char* name : {"kept", "left.link", "left.second-name", "left.folder", "left.fifo"}) {
        EXPECT_TRUE(exists(folder + "/" + name)) << name;
    }
    if (root) {
        EXPECT_TRUE(exists(folder + "/left.theirs"));
    }
    EXPECT_EQ("keep\n", cmntest::readFile(decoy));
}

TEST(RemoveLeftoversTest, AFolderTheRuleRefusesOrThatIsMissingIsLeftAlone) {
    cmntest::TempDirT dir;
    const std::string open = dir.file("open");
    ASSERT_EQ(0, mkdir(open.c_str(), 0700));
    ASSERT_EQ(0, chmod(open.c_str(), 0777));
    ASSERT_TRUE(cmntest::writeFile(open + "/left.a", "x"));
    const std::string real = dir.file("real");
    ASSERT_EQ(0, mkdir(real.c_str(), 0700));
    ASSERT_TRUE(cmntest::writeFile(real + "/left.a", "x"));
    // Through a link to a folder that was refused on the way.
    ASSERT_EQ(0, symlink((open + "/../open").c_str(), dir.file("via").c_str()));
    struct CaseT {
        std::string m_Dir;
        int m_Errno;
        std::string m_Kept;
    } cases[] = {
        {open, EACCES, open + "/left.a"},
        {dir.file("via"), EACCES, open + "/left.a"},
        {dir.file("missing"), ENOENT, ""},
    };
    for (const CaseT& c : cases) {
        std::vector<std::string> removed;
        EXPECT_EQ(c.m_Errno, RemoveLeftovers(c.m_Dir, isLeft, removed)) << c.m_Dir;
        EXPECT_TRUE(removed.empty()) << c.m_Dir;
        if (!c.m_Kept.empty()) {
            EXPECT_TRUE(exists(c.m_Kept)) << c.m_Dir;
        }
    }
    // A link to a folder that passes leads there.
    ASSERT_EQ(0, symlink(real.c_str(), dir.file("good").c_str()));
    std::vector<std::string> removed;
    EXPECT_EQ(0, RemoveLeftovers(dir.file("good"), isLeft, removed));
    EXPECT_EQ(std::vector<std::string>{"left.a"}, removed);
    EXPECT_FALSE(exists(real + "/left.a"));
}

}  // namespace
