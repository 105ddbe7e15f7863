// The child's environment block, built from tables of cases.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <fstream>

#include "common/cmnlib/tests/ForkChild.h"
#include "common/file/tests/FileTestUtil.h"
#include "common/process/ProcessEnvBlock.h"
#include "common/testsupport/WaitLimit.h"
#include "common/string/api/StringArrayC.h"
#include "common/testsupport/MountNamespace.h"

namespace {

struct EnvCaseT {
    const char* m_what;
    std::vector<std::string> m_base;
    bool m_hasEntries;
    std::vector<std::string> m_entries;
    bool m_augment;
    std::vector<std::string> m_expected;
    std::vector<std::string> m_dropped;
};

TEST(ProcessEnvBlock, Cases) {
    const EnvCaseT cases[] = {
        {"the base unchanged", {"A=1", "B=2"}, false, {}, false, {"A=1", "B=2"}, {}},
        {"augment overwrites and appends",
         {"A=1", "LANG=de"},
         true,
         {"LANG=C", "LC_ALL=C"},
         true,
         {"A=1", "LANG=C", "LC_ALL=C"},
         {}},
        {"augment skips entries without a name",
         {"A=1"},
         true,
         {"=x", "noequals", "E="},
         true,
         {"A=1", "E="},
         {}},
        {"replace takes the entries as they are",
         {"A=1"},
         true,
         {"X=9", "odd"},
         false,
         {"X=9", "odd"},
         {}},
        {"secrets are dropped in every mode",
         {"DB_Password=a", "SSH_KEY=b", "HTTP_AUTHENTICATION=c", "PATH=/bin"},
         true,
         {"apikey=d", "KEEP=e"},
         true,
         {"PATH=/bin", "KEEP=e"},
         {"DB_Password", "SSH_KEY", "HTTP_AUTHENTICATION", "apikey"}},
        {"a value that mentions a secret word is kept",
         {"NOTE=password"},
         false,
         {},
         false,
         {"NOTE=password"},
         {}},
    };
    for (const EnvCaseT& c : cases) {
        StringArrayC entries;
        for (const std::string& e : c.m_entries) entries.add(filetest::s(e));
        std::vector<std::string> dropped;
        std::vector<std::string> env = BuildChildEnvironment(
            c.m_base, c.m_hasEntries ? &entries : nullptr, c.m_augment, &dropped);
        EXPECT_EQ(env, c.m_expected) << c.m_what;
        EXPECT_EQ(dropped, c.m_dropped) << c.m_what;
    }
}

TEST(ProcessEnvBlock, SecretNames) {
    for (const char* name :
         {"PASSWORD", "my_passwordfile", "GPG_KEY", "Keyring", "x_Authentication"}) {
        EXPECT_TRUE(IsSecretVariableName(name)) << name;
    }
    for (const char* name : {"PATH", "HOME", "AUTH", "PASS", "KE_Y", "XAUTHORITY"}) {
        EXPECT_FALSE(IsSecretVariableName(name)) << name;
    }
}

// What the C library would read on the run's behalf goes; the run's own
// settings, its temporary folder and HOME stay.
TEST(ProcessEnvBlock, UnsafeCallerVariablesAreDropped) {
    const std::vector<std::string> dropped = {
        "GCONV_PATH",  "LOCPATH",         "NLSPATH",  "HOSTALIASES",
        "LD_PRELOAD",  "LD_LIBRARY_PATH", "LD_AUDIT", "LD_ENVTEST_ANY",
        "RES_OPTIONS", "TZDIR"};
    const std::vector<std::string> kept = {"CORVANEINI", "TMPDIR", "HOME", "PROC_ENVTEST_OTHER"};
    // A zone path of the caller's goes only where the run is above it.
    const std::vector<std::string> zone = {"TZ"};
    const std::vector<std::string>& goneZone = RunsAboveItsCaller() ? zone : std::vector<std::string>();
    std::vector<std::pair<std::string, std::string>> saved;
    for (const std::vector<std::string>* list : {&dropped, &kept, &zone}) {
        for (const std::string& name : *list) {
            const char* had = getenv(name.c_str());
            if (had != nullptr) saved.emplace_back(name, had);
            setenv(name.c_str(), "/nonexistent/env-test", 1);
        }
    }
    DropUnsafeCallerVariables();
    for (const std::string& name : dropped) EXPECT_EQ(nullptr, getenv(name.c_str())) << name;
    for (const std::string& name : kept) EXPECT_NE(nullptr, getenv(name.c_str())) << name;
    EXPECT_EQ(goneZone.empty(), getenv("TZ") != nullptr);
    for (const std::string& name : kept) unsetenv(name.c_str());
    unsetenv("TZ");
    for (const auto& v : saved) setenv(v.first.c_str(), v.second.c_str(), 1);
}

// A TZ is kept as sudo keeps it: a zone name or rule, or a path inside the
// system's zone folder; anything else would have the C library read a file
// (or wait on a FIFO) of the caller's choosing.
TEST(ProcessEnvBlock, TimeZonesKeptAsSudoKeepsThem) {
    const std::string tooLong = "/usr/share/zoneinfo/" + std::string(PATH_MAX, 'a');
    const struct {
        std::string m_value;
        bool m_kept;
    } cases[] = {
        {"Europe/Berlin", true},
        {":Europe/Berlin", true},
        {"EST5EDT,M3.2.0,M11.1.0", true},
        {"/usr/share/zoneinfo/Etc/GMT-5", true},
        {":/usr/share/zoneinfo/UTC", true},
        {"", true},
        {"a..b", true},
        {"/home/user/zone", false},
        {":/tmp/fifo", false},
        {"/usr/share/zoneinfo", false},
        {"/usr/share/zoneinfoX/UTC", false},
        {"/usr/share/zoneinfo/../../../tmp/zone", false},
        {"../../../../tmp/zone", false},
        {"Europe/..", false},
        {"Europe/Ber lin", false},
        {"Europe/Berlin\t", false},
        {"Europe/\x01"
         "Berlin",
         false},
        {"Europe/Berl\xc3\xadn", false},
        {tooLong, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.m_kept, IsSafeTimeZone(c.m_value.c_str())) << "TZ=" << c.m_value;
    }
    // The process's own TZ: a refused one is gone from a run above its
    // caller, a kept one stays.
    const char* had = getenv("TZ");
    const std::string saved = had != nullptr ? had : "";
    setenv("TZ", ":/tmp/fifo", 1);
    DropUnsafeCallerVariables();
    EXPECT_EQ(!RunsAboveItsCaller(), getenv("TZ") != nullptr);
    setenv("TZ", "Etc/GMT-5", 1);
    DropUnsafeCallerVariables();
    ASSERT_NE(nullptr, getenv("TZ"));
    EXPECT_STREQ("Etc/GMT-5", getenv("TZ"));
    if (had != nullptr) {
        setenv("TZ", saved.c_str(), 1);
    } else {
        unsetenv("TZ");
    }
}

// A run is above its caller as root, or where its effective ids differ
// from the real ones; a plain user's own run is not. Played by children
// that take uid 65534's ids.
TEST(ProcessEnvBlock, ARunIsAboveItsCallerOnlyWithMorePrivilege) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to take other ids";
    EXPECT_TRUE(RunsAboveItsCaller());
    const struct {
        const char* m_what;
        uid_t m_ruid, m_euid;
        gid_t m_rgid, m_egid;
        bool m_above;
    } cases[] = {
        {"uid 65534's own run", 65534, 65534, 65534, 65534, false},
        {"set-user-id root over uid 65534", 65534, 0, 65534, 65534, true},
        {"set-group-id over uid 65534", 65534, 65534, 65534, 0, true},
    };
    for (const auto& c : cases) {
        const pid_t pid = fork();
        if (pid == 0) {
            if (setresgid(c.m_rgid, c.m_egid, c.m_egid) != 0 || setresuid(c.m_ruid, c.m_euid, c.m_euid) != 0) {
                _exit(90);
            }
            _exit(RunsAboveItsCaller() ? 1 : 0);
        }
        EXPECT_EQ(c.m_above ? 1 : 0, testsupport::childExitStatus(pid)) << c.m_what;
    }
}

// A user database entry larger than any fixed buffer still gives the
// child its HOME, USER and LOGNAME: the lookup's buffer grows as the entry
// needs. The entry lives in a private mount namespace's /etc/passwd.
TEST(ProcessEnvBlock, ALargeUserEntryStillGivesTheChildItsHome) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root for a private mount namespace";
    ASSERT_TRUE(testsupport::privateMountNamespace());
    cmntest::TempDirT dir;
    const std::string gecos(40000, 'g');
    const std::string passwd = dir.file("passwd");
    {
        std::ofstream out(passwd);
        out << "root:x:0:0:" << gecos << ":/root-envtest:/bin/sh\n"
            << "envtest-big:x:4242:4242:" << gecos << ":/home/envtest-big:/bin/sh\n";
    }
    const cmntest::ChildResultT result = cmntest::runChild(dir.path(), "", [&] {
        if (unshare(CLONE_NEWNS) != 0) return 90;
        if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return 91;
        if (mount(passwd.c_str(), "/etc/passwd", nullptr, MS_BIND, nullptr) != 0) return 92;
        const std::vector<std::string> base = ChildBaseEnvironment();
        const std::vector<std::string> wantBase = {"PATH=/usr/sbin:/usr/bin:/sbin:/bin",
                                                   "LANG=C",
                                                   "LC_ALL=C",
                                                   "HOME=/root-envtest",
                                                   "USER=root",
                                                   "LOGNAME=root"};
        if (base != wantBase) return 1;
        const char* const inherited[] = {"LANG=C.UTF-8", "PATH=/caller", nullptr};
        const std::vector<std::string> user = BuildUserEnvironment(inherited, "envtest-big");
        const std::vector<std::string> wantUser = {"PATH=/usr/sbin:/usr/bin:/sbin:/bin",
                                                   "LANG=C.UTF-8", "HOME=/home/envtest-big",
                                                   "USER=envtest-big", "LOGNAME=envtest-big"};
        return user == wantUser ? 0 : 2;
    });
    EXPECT_TRUE(result.m_exited);
    EXPECT_EQ(0, result.m_code)
        << "90-92: the namespace could not be set up; 1: the base environment, "
           "2: the user's";
}

}  // namespace
