// System thread handles as the 64-bit ids the registry files them under.
#pragma once

#include <cstring>
#include <pthread.h>

#include "common/ipc/ThreadC.h"

static_assert(sizeof(pthread_t) <= sizeof(ThreadIdT), "a thread handle fits a ThreadIdT");

inline ThreadIdT threadIdOf(pthread_t handle) {
    ThreadIdT id = 0;
    memcpy(&id, &handle, sizeof(handle));
    return id;
}

inline pthread_t threadHandleOf(ThreadIdT id) {
    pthread_t handle;
    memcpy(&handle, &id, sizeof(handle));
    return handle;
}
