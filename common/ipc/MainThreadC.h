// MainThreadC: the registry's object for the thread that first used ThreadC.
#pragma once

#include "common/ipc/ThreadC.h"

// Made once, under the thread latch, when the registry is made; filed under
// its thread's id and never collected or destroyed.
class MainThreadC : public ThreadC {
  public:
    MainThreadC();
    // Leaves the registry and the error buffer alone.
    ~MainThreadC() override;
    // A broken invariant: the main thread is never run.
    int run() override;
};
