#include "tracker/trklib/TrkRunSecond.h"

#include <poll.h>
#include <sys/stat.h>

namespace {

// The second the lock's previous holder took, or -1: a file whose time has
// a part of a second was made or written, not stamped.
time_t previousSecond(int p_LockFile) {
    struct stat st;
    if (p_LockFile < 0 || fstat(p_LockFile, &st) != 0 || st.st_mtim.tv_nsec != 0) return -1;
    return st.st_mtim.tv_sec;
}

void sleepToNextSecond() {
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    (void)poll(nullptr, 0, static_cast<int>((1000000000L - now.tv_nsec) / 1000000L) + 1);
}

}  // namespace

time_t TrkTakeRunSecond(int p_LockFile) {
    const time_t previous = previousSecond(p_LockFile);
    time_t now = time(nullptr);
    while (previous >= 0 && now <= previous && previous - now <= 1) {
        sleepToNextSecond();
        now = time(nullptr);
    }
    if (p_LockFile >= 0) {
        const struct timespec stamp[2] = {{now, 0}, {now, 0}};
        (void)futimens(p_LockFile, stamp);
    }
    return now;
}
