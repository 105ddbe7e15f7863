// IntervalC: a signed count of 10-nanosecond ticks.
#pragma once

#include <cstdint>

#include "common/string/api/BasicTypes.h"

constexpr S64BitT c_ticksPerSecond = 100000000;              // 10 ns ticks
constexpr S64BitT c_ticksPerDay = 86400 * c_ticksPerSecond;  // 8,640,000,000,000

class IntervalC {
  public:
    IntervalC() : interval(0) {}
    IntervalC(S64BitT p_interval) : interval(p_interval) {}

    S64BitT get() const { return interval; }

    // Sums and differences wrap as two's complement.
    IntervalC operator+(const IntervalC& o) const {
        return IntervalC(wrapAdd(interval, o.interval));
    }
    IntervalC operator-(const IntervalC& o) const {
        return IntervalC(wrapSub(interval, o.interval));
    }
    IntervalC& operator+=(const IntervalC& o) {
        interval = wrapAdd(interval, o.interval);
        return *this;
    }
    IntervalC& operator-=(const IntervalC& o) {
        interval = wrapSub(interval, o.interval);
        return *this;
    }

    bool operator>(const IntervalC& o) const { return interval > o.interval; }
    bool operator>=(const IntervalC& o) const { return interval >= o.interval; }
    bool operator<(const IntervalC& o) const { return interval < o.interval; }
    bool operator<=(const IntervalC& o) const { return interval <= o.interval; }
    bool operator==(const IntervalC& o) const { return interval == o.interval; }
    bool operator!=(const IntervalC& o) const { return interval != o.interval; }

    S64BitT interval;

  private:
    static S64BitT wrapAdd(S64BitT a, S64BitT b) {
        return static_cast<S64BitT>(static_cast<U64BitT>(a) + static_cast<U64BitT>(b));
    }
    static S64BitT wrapSub(S64BitT a, S64BitT b) {
        return static_cast<S64BitT>(static_cast<U64BitT>(a) - static_cast<U64BitT>(b));
    }
};

static_assert(sizeof(IntervalC) == 8, "IntervalC is one 64-bit count");
