// A TZ the caller left (su -m keeps it for a root run) is kept only as sudo
// keeps it: a path of another user's (a FIFO, a zone file) is dropped before
// anything reads it, so the run neither waits on the FIFO nor reads the
// file; a zone of the system's zone folder stays and stamps the log. A
// plain user's own run keeps the zone file that user names.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <optional>
#include <set>
#include <string>

#include "common/testsupport/AsNobody.h"
#include "tracker/tools/sxtrack/tests/SxtrackChild.h"

namespace {

using sxttest::SxtrackT;

// Runs p_Body as uid 65534 in a child; whether it returned true.
template <typename BodyT>
bool asNobody(BodyT p_Body) {
    const pid_t pid = fork();
    if (pid == 0) {
        if (setgid(testsupport::c_NobodyUid) != 0 || setuid(testsupport::c_NobodyUid) != 0)
            _exit(90);
        _exit(p_Body() ? 0 : 1);
    }
    int status = 0;
    return pid > 0 && testsupport::waitChildUntil(pid, status, testsupport::DeadlineC()) &&
           WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The names that p_Watch saw opened.
std::set<std::string> openedIn(int p_Watch) {
    std::set<std::string> names;
    alignas(struct inotify_event) char buffer[8192];
    for (;;) {
        struct pollfd p = {p_Watch, POLLIN, 0};
        if (poll(&p, 1, 0) <= 0) return names;
        const ssize_t got = read(p_Watch, buffer, sizeof buffer);
        if (got <= 0) return names;
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const struct inotify_event*>(buffer + at);
            if (event->len > 0) names.insert(event->name);
            at += static_cast<ssize_t>(sizeof(struct inotify_event) + event->len);
        }
    }
}

// The hour of the first stamp of p_Log ("[Thu Dec 17 21:40:22 2026 ..."),
// -1 when there is none.
int firstStampHour(const std::string& p_Log) {
    const size_t colon = p_Log.find(':');
    if (p_Log.compare(0, 1, "[") != 0 || colon == std::string::npos || colon < 2) return -1;
    return std::stoi(p_Log.substr(colon - 2, 2));
}

int hourAt(time_t p_When, int p_OffsetHours) {
    const time_t shifted = p_When + p_OffsetHours * 3600;
    struct tm parts;
    gmtime_r(&shifted, &parts);
    return parts.tm_hour;
}

TEST(SxtrackTimeZone, AnotherUsersZonePathIsNeverReadAndASystemZoneIsKept) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
    SxtrackT probe;
    const std::string top = probe.file("");
    ASSERT_EQ(0, chmod(top.c_str(), 0755));
    const std::string theirs = probe.file("theirs");
    ASSERT_EQ(0, mkdir(theirs.c_str(), 0755));
    ASSERT_EQ(0, chown(theirs.c_str(), testsupport::c_NobodyUid, testsupport::c_NobodyUid));
    // UTC+14: a stamp in that zone shows it was read.
    const std::string zoneFile = theirs + "/zone";
    const std::string fifo = theirs + "/fifo";
    ASSERT_TRUE(asNobody([&] {
        std::error_code ec;
        std::filesystem::copy_file("/usr/share/zoneinfo/Etc/GMT-14", zoneFile, ec);
        return !ec && mkfifo(fifo.c_str(), 0644) == 0;
    }));
    const std::string up = "../../../../../../../../../../../..";
    const struct {
        const char* m_what;
        std::string m_tz;
        bool m_kept;
    } cases[] = {
        {"a FIFO of theirs", fifo, false},
        {"a FIFO of theirs after ':'", ":" + fifo, false},
        {"a zone file of theirs", zoneFile, false},
        {"out of the zone folder by '..'", "/usr/share/zoneinfo/" + up + zoneFile, false},
        {"a relative name with '..'", up + fifo, false},
        {"the control: a zone of the system's folder", ":/usr/share/zoneinfo/Etc/GMT-14", true},
        {"the control: a zone name", "Etc/GMT-14", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_what);
        SxtrackT run;
        run.set("TZ", c.m_tz);
        const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        ASSERT_GE(watch, 0);
        ASSERT_GE(inotify_add_watch(watch, theirs.c_str(), IN_OPEN), 0);
        const time_t before = time(nullptr);
        EXPECT_EQ(0, run.run()) << run.log();  // a run held by the FIFO fails at its time limit
        const time_t after = time(nullptr);
        EXPECT_EQ(std::set<std::string>(), openedIn(watch));
        close(watch);
        const int hour = firstStampHour(run.log());
        const bool zoned = hour == hourAt(before, 14) || hour == hourAt(after, 14);
        if (c.m_kept) {
            EXPECT_TRUE(zoned) << run.log().substr(0, 200);
        } else {
            struct tm local;
            localtime_r(&before, &local);
            // Unless the machine's own zone is UTC+14 too.
            if (local.tm_gmtoff != 14 * 3600) {
                EXPECT_FALSE(zoned) << run.log().substr(0, 200);
            }
        }
    }
}

// A plain user's own run (uid 65534 when the test runs as root) keeps the
// zone file of that user's that TZ names: its log is stamped in that zone.
TEST(SxtrackTimeZone, APlainUsersOwnRunKeepsItsZone) {
    SxtrackT run;
    const std::string zoneFile = run.file("zoneinfo/MyZone");
    std::error_code ec;
    std::filesystem::create_directories(run.file("zoneinfo"), ec);
    ASSERT_TRUE(std::filesystem::copy_file("/usr/share/zoneinfo/Etc/GMT-14", zoneFile, ec)) << ec.message();
    run.set("TZ", zoneFile);
    // As root, the run is uid 65534's, from an installed copy that user may
    // reach wherever the build tree lies.
    std::optional<sxttest::InstalledCopyT> installed;
    if (geteuid() == 0) {
        installed.emplace();
        ASSERT_EQ("", installed->failed());
        const std::string program = installed->program();
        ASSERT_TRUE(asNobody([&] { return access(program.c_str(), X_OK) == 0; })) << program;
        ASSERT_EQ(0, chmod(run.file("").c_str(), 0755));
        for (const auto& entry : std::filesystem::recursive_directory_iterator(run.file(""))) {
            ASSERT_EQ(0, lchown(entry.path().c_str(), testsupport::c_NobodyUid, testsupport::c_NobodyUid));
        }
        ASSERT_EQ(0, lchown(run.file("").c_str(), testsupport::c_NobodyUid, testsupport::c_NobodyUid));
        run.m_program = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", program};
        run.set("HOME", run.file(""));
    }
    const time_t before = time(nullptr);
    EXPECT_EQ(0, run.run()) << cmntest::readFile(run.file("out.txt")) << run.log();
    const time_t after = time(nullptr);
    const int hour = firstStampHour(run.log());
    EXPECT_TRUE(hour == hourAt(before, 14) || hour == hourAt(after, 14)) << run.log().substr(0, 200);
}

}  // namespace
