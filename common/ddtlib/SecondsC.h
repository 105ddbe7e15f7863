// SecondsC: an unsigned count of seconds.
#pragma once

#include "common/ddtlib/IntervalC.h"
#include "common/ddtlib/MillisecondsC.h"

class SecondsC {
  public:
    SecondsC(unsigned long p_sec) : sec(p_sec) {}

    U64BitT get() const { return sec; }
    operator IntervalC() const {
        return IntervalC(static_cast<S64BitT>(sec * static_cast<U64BitT>(c_ticksPerSecond)));
    }
    operator MillisecondsC() const { return MillisecondsC(sec * 1000u); }

    U64BitT sec;
};

static_assert(sizeof(SecondsC) == 8, "SecondsC is one 64-bit count");
