// ConditionC: a named condition variable used with a LatchC.
#pragma once

#include <pthread.h>

#include "common/ipc/LatchC.h"
#include "common/string/api/BasicTypes.h"
#include "common/string/api/StringC.h"

// Carries no lock of its own: callers hold the latch they pass to wait and
// re-check their predicate after every wake-up.
class ConditionC {
  public:
    explicit ConditionC(const StringC& name);
    ~ConditionC();
    ConditionC(const ConditionC&) = delete;
    ConditionC& operator=(const ConditionC&) = delete;

    // Releases latch (held by the caller) while waiting; holds it again on return.
    void wait(LatchC* latch);
    // Wakes one waiter.
    void signal();
    // Wakes every waiter.
    void broadcast();
    BooleanT ok() const { return true; }

    StringC m_name;
    pthread_cond_t m_cond;
};
