// The process-wide latch of the configuration variables' caches, and the
// clock their freshness is measured with.
#pragma once

#include "common/ddtlib/YMDTimeC.h"
#include "common/ipc/LatchC.h"

// The one error-checking latch guarding every cached value and read time.
// Made on first use and never destroyed, so it outlives every variable.
LatchC& conflatch();

// The configuration store takes no lock of its own: every call the
// variables make to it runs with this latch held. Taken after conflatch
// where both are held, never before it.
LatchC& confstorelatch();

// Holds a latch (conflatch unless told) for its scope.
class ConfVarLatchGuardC {
public:
    explicit ConfVarLatchGuardC(LatchC& latch = conflatch()) : m_latch(latch) { m_latch.enter(); }
    ~ConfVarLatchGuardC() { m_latch.leave(); }
    ConfVarLatchGuardC(const ConfVarLatchGuardC&) = delete;
    ConfVarLatchGuardC& operator=(const ConfVarLatchGuardC&) = delete;

private:
    LatchC& m_latch;
};

// The clock of the caches: the wall clock (UTC) unless one is set.
typedef YMDTimeC (*ConfVarClockT)();
YMDTimeC ConfVarNow();
// Sets the clock (null restores the wall clock); for tests.
void ConfVarSetClock(ConfVarClockT clock);
