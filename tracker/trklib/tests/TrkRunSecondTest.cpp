// The second that names a run is never the one the lock's previous holder
// left in the lock file, and the lock file then carries the run's own.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <string>

#include "tracker/trklib/TrkRunSecond.h"
#include "tracker/trklib/tests/TrkTestSupport.h"

namespace {

struct timespec stampOf(int p_Fd) {
    struct stat st = {};
    fstat(p_Fd, &st);
    return st.st_mtim;
}

// The lock file as the previous holder left it: stamped with the second
// now + p_Offset, or (without p_Stamped) as a write or a create leaves it.
TEST(TrkRunSecond, ARunNeverTakesTheSecondOfTheRunBeforeIt) {
    const struct {
        const char* m_What;
        bool m_Stamped;
        long m_Offset;
    } rows[] = {
        {"a fresh lock file", false, 0},
        {"a run before, in this second", true, 0},
        {"a run before, a minute ago", true, -60},
        {"a clock set back by an hour", true, 3600},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.m_What);
        cmntest::TempDirT dir;
        const int fd = open(dir.file("tracker.lock").c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0600);
        ASSERT_GE(fd, 0);
        const time_t before = time(nullptr);
        const time_t left = before + row.m_Offset;
        if (row.m_Stamped) {
            const struct timespec stamp[2] = {{left, 0}, {left, 0}};
            ASSERT_EQ(0, futimens(fd, stamp));
        }
        const time_t taken = TrkTakeRunSecond(fd);
        const time_t after = time(nullptr);
        EXPECT_LE(before, taken);
        EXPECT_GE(after, taken);
        if (row.m_Stamped && row.m_Offset == 0) {
            EXPECT_LT(left, taken);
        }
        const struct timespec now = stampOf(fd);
        EXPECT_EQ(taken, now.tv_sec);
        EXPECT_EQ(0, now.tv_nsec);
        close(fd);
    }
    EXPECT_LE(time(nullptr) - 1, TrkTakeRunSecond(-1));
}

}  // namespace
