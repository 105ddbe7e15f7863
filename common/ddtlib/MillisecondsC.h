// MillisecondsC: an unsigned count of milliseconds.
#pragma once

#include "common/ddtlib/IntervalC.h"

class MillisecondsC {
  public:
    MillisecondsC(unsigned long p_ms) : ms(p_ms) {}

    U64BitT get() const { return ms; }
    // 100,000 ticks a millisecond (wrapping for counts beyond the range).
    operator IntervalC() const { return IntervalC(static_cast<S64BitT>(ms * 100000u)); }

    U64BitT ms;
};

static_assert(sizeof(MillisecondsC) == 8, "MillisecondsC is one 64-bit count");
