// ComServerCounterC: the process's count of live component references and
// server locks.
#pragma once

#include "common/containr/AtomicM.h"

// A program may unload or end only when the count is back to 0. Factories do
// not count (see ComFactoryC).
class ComServerCounterC {
public:
    // Each changes the count by one atomically; a count below 0 afterwards is
    // a broken invariant.
    static void Increment();
    static void Decrement();
    static long GetCount();

    static AtomicM<long> m_Count;
};
