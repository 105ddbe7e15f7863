// SystemInfoC on this machine.
#include <gtest/gtest.h>
#include <locale.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "common/cmnlib/tests/ForkChild.h"
#include "common/osilib/SystemInfoC.h"
#include "common/osilib/tests/OsiTestUtil.h"

using ositest::str;

namespace {

TEST(SystemInfo, MachineName) {
    char name[1024] = {};
    ASSERT_EQ(gethostname(name, sizeof name - 1), 0);
    EXPECT_EQ(str(SystemInfoC::MachineName()), name);
    EXPECT_EQ(str(SystemInfoC::MachineName()), name);
}

TEST(SystemInfo, HostNameIsKnown) {
    const std::string host = str(SystemInfoC::HostName());
    EXPECT_FALSE(host.empty());
    EXPECT_EQ(str(SystemInfoC::HostName()), host);
}

TEST(SystemInfo, UserName) {
    const passwd* entry = getpwuid(getuid());
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(str(SystemInfoC::UserName()), entry->pw_name);
}

// A user id that the user database does not know. The query runs in a
// fresh copy of this program, where no name has been kept yet.
TEST(SystemInfo, UnknownUserInFreshProcess) {
    if (std::getenv("OSI_TEST_STRANGER") == nullptr) GTEST_SKIP() << "run by UnknownUser";
    const uid_t stranger = 54321;
    ASSERT_EQ(getpwuid(stranger), nullptr);
    ASSERT_EQ(setuid(stranger), 0);
    EXPECT_EQ(str(SystemInfoC::UserName()), "<unknown>");
    EXPECT_EQ(str(SystemInfoC::UserName()), "<unknown>");
}

TEST(SystemInfo, UnknownUser) {
    if (getuid() != 0) GTEST_SKIP() << "needs to change its user id";
    cmntest::TempDirT dir;
    cmntest::ChildResultT result = cmntest::runChild(dir.path(), "", [] {
        setenv("OSI_TEST_STRANGER", "1", 1);
        execl("/proc/self/exe", "osilib_tests",
              "--gtest_filter=SystemInfo.UnknownUserInFreshProcess", static_cast<char*>(nullptr));
        return 99;
    });
    EXPECT_TRUE(result.m_exited);
    EXPECT_EQ(result.m_code, 0) << cmntest::readFile(dir.file("stdout"));
    EXPECT_NE(cmntest::readFile(dir.file("stdout")).find("[  PASSED  ] 1 test"), std::string::npos);
}

// The environment's locale serves the one call; the process keeps its own.
TEST(SystemInfo, LocalDateTimeLeavesTheProcessLocale) {
    cmntest::TempDirT dir;
    cmntest::ChildResultT result = cmntest::runChild(dir.path(), "", [] {
        setenv("LC_ALL", "C.UTF-8", 1);
        const std::string before = setlocale(LC_ALL, nullptr);
        const std::string text = str(SystemInfoC::LocalDateTime());
        if (text.empty()) return 1;
        if (before != setlocale(LC_ALL, nullptr)) return 2;
        // "%c" in the C locales: "Tue Dec 15 06:19:38 2026".
        return text.size() == 24 && text[3] == ' ' && text[10] == ' ' ? 0 : 3;
    });
    EXPECT_TRUE(result.m_exited);
    EXPECT_EQ(result.m_code, 0);
}

}  // namespace
