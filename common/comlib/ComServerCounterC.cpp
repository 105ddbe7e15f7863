/*
 * Keeps one atomic count and checks the value each change returns, not a second read that other
 * threads may have altered; a Decrement at 0 gives -1 and fails the check.
 */
#include "common/comlib/ComServerCounterC.h"

#include "common/cmnlib/assert.h"

// Constant-initialised: AtomicM's constructor only stores the value.
AtomicM<long> ComServerCounterC::m_Count(0);

void ComServerCounterC::Increment() {
    const long count = m_Count.incr();
    CMN_ASSERT_MSG(count >= 0, "m_Count >= 0");
}

void ComServerCounterC::Decrement() {
    const long count = m_Count.decr();
    CMN_ASSERT_MSG(count >= 0, "m_Count >= 0");
}

long ComServerCounterC::GetCount() { return m_Count; }
