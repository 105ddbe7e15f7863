// The agent's own small files in a shared folder are read only when they
// are its own: what stands at the name instead is left unread and named
// with its owner.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "common/cmnlib/tests/ForkChild.h"
#include "common/file/OwnMarkFile.h"

namespace {

TEST(OwnMarkFile, OnlyTheRunsOwnRegularFileIsRead) {
    cmntest::TempDirT dir;
    const std::string me = "user '" + std::string(getpwuid(geteuid())->pw_name) + "' (uid " +
                           std::to_string(geteuid()) + ")";
    ASSERT_TRUE(cmntest::writeFile(dir.file("secret"), "not for the log"));
    const struct {
        const char* m_What;
        bool (*m_Make)(const std::string& p_Dir);
        bool m_Read;
        std::string m_Text;
        std::string m_Refusal;
    } rows[] = {
        {"nothing", [](const std::string&) { return true; }, false, "", ""},
        {"its own file", [](const std::string& d) { return cmntest::writeFile(d + "/mark", "words\n"); }, true,
         "words\n", ""},
        {"a cut read", [](const std::string& d) { return cmntest::writeFile(d + "/mark", "0123456789"); }, true,
         "012345", ""},
        {"a link", [](const std::string& d) { return symlink((d + "/secret").c_str(), (d + "/mark").c_str()) == 0; },
         false, "", "a symbolic link of " + me},
        {"a FIFO", [](const std::string& d) { return mkfifo((d + "/mark").c_str(), 0600) == 0; }, false, "",
         "a FIFO of " + me},
        {"a folder", [](const std::string& d) { return mkdir((d + "/mark").c_str(), 0700) == 0; }, false, "",
         "a folder of " + me},
        {"a second name", [](const std::string& d) { return link((d + "/secret").c_str(), (d + "/mark").c_str()) == 0; },
         false, "", "a file of " + me + " with 2 names (hard links)"},
        {"a file others may write",
         [](const std::string& d) {
             return cmntest::writeFile(d + "/mark", "words") && chmod((d + "/mark").c_str(), 0666) == 0;
         },
         false, "", "a file of " + me + " that others may write"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.m_What);
        unlink(dir.file("mark").c_str());
        rmdir(dir.file("mark").c_str());
        ASSERT_TRUE(row.m_Make(dir.path()));
        const int folder = open(dir.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        const OwnMarkReadT read = OwnMarkRead(folder, "mark", 6);
        close(folder);
        EXPECT_EQ(row.m_Read, read.m_Read);
        EXPECT_EQ(row.m_Text, read.m_Text);
        EXPECT_EQ(row.m_Refusal, read.m_Refusal);
        EXPECT_EQ(read.m_Refusal, OwnMarkRead(AT_FDCWD, dir.file("mark"), 6).m_Refusal) << "by path";
    }
}

// Root's own rule is the running user's: a file of another user's, root's
// included for any other user, is not the run's.
TEST(OwnMarkFile, AnotherUsersFileIsNotRead) {
    if (geteuid() != 0) GTEST_SKIP() << "giving a file to uid 65534 needs root";
    cmntest::TempDirT dir;
    ASSERT_TRUE(cmntest::writeFile(dir.file("mark"), "planted"));
    ASSERT_EQ(0, chown(dir.file("mark").c_str(), 65534, 65534));
    const struct passwd* pw = getpwuid(65534);
    const std::string owner = pw != nullptr ? "user '" + std::string(pw->pw_name) + "' (uid 65534)" : "uid 65534";
    const OwnMarkReadT read = OwnMarkRead(AT_FDCWD, dir.file("mark"), 100);
    EXPECT_FALSE(read.m_Read);
    EXPECT_EQ("", read.m_Text);
    EXPECT_EQ("a file of " + owner, read.m_Refusal);
}

}  // namespace
