// The second that names a run (its DateTime, in every copy's default
// name): taken once the run holds its data folder's lock, so that a run
// that waited behind another bears its own time, and never the second of
// the run that held the lock before it. The lock file carries that second
// as its modification time (whole seconds, which a file's own writes do not
// give). A run waits only when the run before took the second it is in,
// and then only into the next one; the wait is measured on the monotonic
// clock, so that a step of the time of day cannot stretch it.
#pragma once

#include <ctime>
#include <functional>

// p_LockFile: the held lock file's descriptor (-1: the time as it is now).
time_t TrkTakeRunSecond(int p_LockFile);

// The clocks a run's second is taken by (the tests give their own).
struct TrkRunClocksT {
    std::function<struct timespec()> m_TimeOfDay;
    std::function<long long()> m_MonotonicMs;
    std::function<void(long long)> m_SleepMs;
};

// The most a run waits for its second, on the monotonic clock: the rest of
// the second the run before took, and a second more for a clock set back
// while it waits.
constexpr long long c_TrkRunSecondMostWaitMs = 2000;

// The second a run takes when the run before it took p_Previous (-1:
// none): the time of day's, unless that is p_Previous; then the next one,
// waited for, or p_Previous + 1 when the time of day has not left
// p_Previous within c_TrkRunSecondMostWaitMs.
time_t TrkRunSecondAfter(time_t p_Previous, const TrkRunClocksT& p_Clocks);
