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

// A user id that the user database does not know.
TEST(SystemInfo, UnknownUserInFreshProcess) {
    if (!ositest::fresh()) GTEST_SKIP() << "run by UnknownUser";
    const uid_t stranger = 54321;
    ASSERT_EQ(getpwuid(stranger), nullptr);
    ASSERT_EQ(setuid(stranger), 0);
    EXPECT_EQ(str(SystemInfoC::UserName()), "<unknown>");
    EXPECT_EQ(str(SystemInfoC::UserName()), "<unknown>");
}

TEST(SystemInfo, UnknownUser) {
    if (getuid() != 0) GTEST_SKIP() << "needs to change its user id";
    EXPECT_TRUE(ositest::passesInFreshProcess("SystemInfo.UnknownUserInFreshProcess"));
}

// The trace lines of the queries, with the flags that OSITRACE names.
TEST(SystemInfo, TraceInFreshProcess) {
    if (!ositest::fresh()) GTEST_SKIP() << "run by Trace";
    (void)SystemInfoC::MachineName();
    (void)SystemInfoC::HostName();
    (void)SystemInfoC::LocalDateTime();
}

struct TraceCaseT {
    const char* m_flags;  // null: OSITRACE unset
    bool m_queries;       // the lines of sub-level 0
    bool m_time;          // the lines of LocalDateTime, sub-level 1
};

TEST(SystemInfo, Trace) {
    const TraceCaseT cases[] = {
        {"I", true, true},   {"I0", true, false},
        {"I1", false, true}, {"A-3", false, false},  // does not parse
        {"X", false, false}, {nullptr, false, false},
    };
    for (const TraceCaseT& c : cases) {
        cmntest::TempDirT dir;
        const std::string file = dir.file("trace");
        std::vector<std::string> env = {"SXTRACEFILE=" + file};
        if (c.m_flags != nullptr) env.push_back(std::string("OSITRACE=") + c.m_flags);
        if (c.m_flags == nullptr) unsetenv("OSITRACE");
        ASSERT_TRUE(ositest::passesInFreshProcess("SystemInfo.TraceInFreshProcess", env));
        const std::string trace = cmntest::readFile(file);
        const std::string flags = c.m_flags != nullptr ? c.m_flags : "(unset)";
        auto has = [&](const std::string& text) { return trace.find(text) != std::string::npos; };
        EXPECT_EQ(has("SystemInfoC::MachineName() [static]\n"), c.m_queries) << flags << trace;
        EXPECT_EQ(has("SystemInfoC::MachineName() [OK] :=  (Found the machine name.)\n"),
                  c.m_queries)
            << flags;
        EXPECT_EQ(has("SystemInfoC::HostName(): Looking up the local host name. ["), c.m_queries)
            << flags;
        EXPECT_EQ(has("SystemInfoC::HostName() [OK] :=  (Found the hostname.)\n"), c.m_queries)
            << flags;
        EXPECT_EQ(has("SystemInfoC::LocalDateTime() [OK] :=  (Got current time.)\n"), c.m_time)
            << flags;
    }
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
