// The process-wide state of the developer trace output (one set per
// deliverable). Guarded by trcMutex().
#pragma once

#include <sys/time.h>

#include <cstddef>
#include <cstdio>

#include "common/ipc/CountingLatchC.h"

struct DevTraceStateT {
    FILE* TrcFile_p = nullptr;            // the trace file, stdout, or null
    char* TrcFileName_p = nullptr;        // owned; null until first needed
    timeval start_time = {0, 0};          // when the trace file was opened
    bool time_trace_ = false;             // lines carry time stamps
    bool make_trace_file_failed = false;  // the open failure was reported
    bool last_was_eol_ = true;            // the next character starts a line
    char* outbuf = nullptr;               // the text of one output call (malloc)
    size_t outsize = 0;                   // a multiple of 256
    size_t outused = 0;
};

// Each is made on first use and never destroyed, so that output from other
// objects' destructors at exit still finds them.
DevTraceStateT& devTraceState();
CountingLatchC& trcMutex();
CountingLatchC& outputMutex();

// Holds a recursive latch for a scope.
class TrcLockC {
public:
    explicit TrcLockC(CountingLatchC& latch) : m_latch(latch) { m_latch.enter(); }
    ~TrcLockC() { m_latch.leave(); }
    TrcLockC(const TrcLockC&) = delete;
    TrcLockC& operator=(const TrcLockC&) = delete;

private:
    CountingLatchC& m_latch;
};

// The open trace file, opening it (and writing its header) when none is
// open; null when that fails. Under trcMutex().
FILE* openTraceFile(DevTraceStateT& state);
