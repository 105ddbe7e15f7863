#include "tracker/trklib/TrkRunSecond.h"

#include <poll.h>
#include <sys/stat.h>

#include <climits>

#include "common/cmnlib/CmnSys.h"

namespace {

// The second the lock's previous holder took, or -1: a file whose time has
// a part of a second was made or written, not stamped.
time_t previousSecond(int p_LockFile) {
    struct stat st;
    if (p_LockFile < 0 || fstat(p_LockFile, &st) != 0 || st.st_mtim.tv_nsec != 0) return -1;
    return st.st_mtim.tv_sec;
}

// The clock that time() reads, so that the run's second and its log's
// agree.
struct timespec timeOfDay() {
    struct timespec now;
    clock_gettime(CLOCK_REALTIME_COARSE, &now);
    return now;
}

void sleepMs(long long p_Ms) {
    (void)poll(nullptr, 0, p_Ms > INT_MAX ? INT_MAX : static_cast<int>(p_Ms));
}

}  // namespace

time_t TrkRunSecondAfter(time_t p_Previous, const TrkRunClocksT& p_Clocks) {
    struct timespec now = p_Clocks.m_TimeOfDay();
    if (now.tv_sec != p_Previous) return now.tv_sec;
    const long long end = p_Clocks.m_MonotonicMs() + c_TrkRunSecondMostWaitMs;
    while (now.tv_sec == p_Previous) {
        const long long left = end - p_Clocks.m_MonotonicMs();
        if (left <= 0) return p_Previous + 1;
        const long long toNext = (1000000000L - now.tv_nsec) / 1000000L + 1;
        p_Clocks.m_SleepMs(toNext < left ? toNext : left);
        now = p_Clocks.m_TimeOfDay();
    }
    return now.tv_sec;
}

time_t TrkTakeRunSecond(int p_LockFile) {
    const time_t now = TrkRunSecondAfter(previousSecond(p_LockFile), {timeOfDay, GetMonotonicMs, sleepMs});
    if (p_LockFile >= 0) {
        const struct timespec stamp[2] = {{now, 0}, {now, 0}};
        (void)futimens(p_LockFile, stamp);
    }
    return now;
}
