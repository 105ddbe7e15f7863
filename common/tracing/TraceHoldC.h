// TraceHoldC: holds a recursive latch for the life of a scope.
#pragma once

#include "common/ipc/CountingLatchC.h"

class TraceHoldC {
  public:
    explicit TraceHoldC(CountingLatchC& latch) : m_latch(latch) { m_latch.enter(); }
    ~TraceHoldC() { m_latch.leave(); }
    TraceHoldC(const TraceHoldC&) = delete;
    TraceHoldC& operator=(const TraceHoldC&) = delete;

  private:
    CountingLatchC& m_latch;
};
