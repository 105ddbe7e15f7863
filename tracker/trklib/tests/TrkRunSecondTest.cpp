// The second that names a run is never the one the lock's previous holder
// left in the lock file, and the lock file then carries the run's own. A
// run waits only out the second the run before took, and no step of the
// time of day makes that wait longer than its bound.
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

// A time of day that a sleep moves on as the monotonic clock (unless it
// stands still), and that is set back by m_StepMs after the first sleep.
struct FakeClocksT {
    long long m_DayMs;
    long long m_MonoMs = 5000;
    long long m_StepMs = 0;
    bool m_Still = false;
    long long m_Slept = 0;
    int m_Sleeps = 0;

    TrkRunClocksT clocks() {
        return {[this] {
                    struct timespec t;
                    t.tv_sec = static_cast<time_t>(m_DayMs / 1000);
                    t.tv_nsec = static_cast<long>(m_DayMs % 1000) * 1000000L;
                    return t;
                },
                [this] { return m_MonoMs; },
                [this](long long p_Ms) {
                    m_MonoMs += p_Ms;
                    m_Slept += p_Ms;
                    if (!m_Still) m_DayMs += p_Ms;
                    if (m_Sleeps++ == 0) m_DayMs -= m_StepMs;
                }};
    }
};

TEST(TrkRunSecond, ARunWaitsOnlyIntoTheSecondAfterTheOneTakenBeforeIt) {
    const time_t s = 1700000000;
    const long long at = s * 1000LL + 300;  // s + 0.300
    const struct {
        const char* m_What;
        time_t m_Previous;
        long long m_DayMs;
        long long m_StepMs;
        bool m_Still;
        time_t m_Taken;
        long long m_Slept;
    } rows[] = {
        {"no run before", -1, at, 0, false, s, 0},
        {"a run a few seconds before", s - 5, at, 0, false, s, 0},
        {"a clock set back by a second since", s + 1, at, 0, false, s, 0},
        {"a clock set back by an hour since", s + 3600, at, 0, false, s, 0},
        {"the run before took this second", s, at, 0, false, s + 1, 701},
        {"... and this second ends now", s, at + 699, 0, false, s + 1, 2},
        {"the clock set back by half a second while waiting", s, at, 500, false, s + 1, 701 + 500},
        {"the clock set back by an hour while waiting", s, at, 3600 * 1000, false, s + 1 - 3600, 701},
        {"a time of day that stands still", s, at, 0, true, s + 1, c_TrkRunSecondMostWaitMs},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.m_What);
        FakeClocksT fake;
        fake.m_DayMs = row.m_DayMs;
        fake.m_StepMs = row.m_StepMs;
        fake.m_Still = row.m_Still;
        EXPECT_EQ(row.m_Taken, TrkRunSecondAfter(row.m_Previous, fake.clocks()));
        EXPECT_EQ(row.m_Slept, fake.m_Slept);
        EXPECT_LE(fake.m_Slept, c_TrkRunSecondMostWaitMs);
    }
}

}  // namespace
