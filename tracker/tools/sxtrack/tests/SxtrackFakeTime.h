// Runs whose time of day libfaketime fakes, as a step of the system clock
// would move it: CLOCK_MONOTONIC is left alone (FAKETIME_DONT_FAKE_MONOTONIC)
// and file times are the kernel's (NO_FAKE_STAT). Either frozen at a time
// of the test's choosing, or moved by an offset that the test changes while
// the run goes on (a file libfaketime reads at each look at the clock).
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "common/testsupport/servers/DaemonC.h"
#include "tracker/tools/sxtrack/tests/SxtrackChild.h"

namespace sxtclock {

// The multi-threaded library of the libfaketime package, or "".
inline std::string faketimeLibrary() {
    for (const char* path : {"/usr/lib/x86_64-linux-gnu/faketime/libfaketimeMT.so.1",
                             "/usr/lib/aarch64-linux-gnu/faketime/libfaketimeMT.so.1",
                             "/usr/lib/faketime/libfaketimeMT.so.1"}) {
        if (access(path, R_OK) == 0) return path;
    }
    return "";
}

#define FAKETIME_REQUIRED()                                                              \
    do {                                                                                 \
        if (::sxtclock::faketimeLibrary().empty()) {                                     \
            if (::testsupport::inCI()) FAIL() << "libfaketime not installed";            \
            GTEST_SKIP() << "libfaketime not installed";                                 \
        }                                                                                \
    } while (0)

inline void fakeTime(sxttest::SxtrackT& p_Run, const std::string& p_Name, const std::string& p_Value) {
    p_Run.unset("FAKETIME");
    p_Run.unset("FAKETIME_TIMESTAMP_FILE");
    p_Run.unset("ASAN_OPTIONS");
    // The sanitizers' allocator reads the clock under its lock, where
    // libfaketime's first look up of the real clock would allocate: with
    // no release to the system it never reads it.
    const char* asan = getenv("ASAN_OPTIONS");
    p_Run.set("ASAN_OPTIONS", std::string(asan != nullptr ? asan : "") + ":allocator_release_to_os_interval_ms=-1");
    p_Run.set("LD_PRELOAD", faketimeLibrary());
    p_Run.set("FAKETIME_DONT_FAKE_MONOTONIC", "1");
    p_Run.set("NO_FAKE_STAT", "1");
    p_Run.set(p_Name, p_Value);
}

// The run's time of day stands still at p_Second (seconds since the epoch).
inline void freezeTime(sxttest::SxtrackT& p_Run, time_t p_Second) {
    char text[32];
    struct tm utc;
    gmtime_r(&p_Second, &utc);
    strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &utc);
    // libfaketime reads the time in the run's zone.
    p_Run.unset("TZ");
    p_Run.set("TZ", "UTC");
    fakeTime(p_Run, "FAKETIME", text);
}

// The offset file of a run whose clock the test steps (stepTime).
inline std::string offsetFile(const sxttest::SxtrackT& p_Run) { return p_Run.file("faketime.rc"); }

// The run's time of day is the real one until stepTime moves it.
inline void steppedTime(sxttest::SxtrackT& p_Run) {
    cmntest::writeFile(offsetFile(p_Run), "+0\n");
    fakeTime(p_Run, "FAKETIME_TIMESTAMP_FILE", offsetFile(p_Run));
    p_Run.set("FAKETIME_NO_CACHE", "1");
}

// Steps the run's time of day to p_Offset from the real one ("-1h",
// "-365d", "+1h"), at once: the offset file is replaced whole.
inline bool stepTime(const sxttest::SxtrackT& p_Run, const std::string& p_Offset) {
    const std::string next = offsetFile(p_Run) + ".next";
    return cmntest::writeFile(next, p_Offset + "\n") && std::rename(next.c_str(), offsetFile(p_Run).c_str()) == 0;
}

}  // namespace sxtclock
