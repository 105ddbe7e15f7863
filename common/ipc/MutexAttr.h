// The class-wide mutex attributes of the two latch classes.
#pragma once

#include <atomic>
#include <mutex>
#include <pthread.h>

// Makes attr of the given type once (flag guards it) and records that in
// initialized; later calls just return attr. Safe from any number of threads.
const pthread_mutexattr_t* sharedMutexAttr(int type, pthread_mutexattr_t& attr,
                                           std::once_flag& flag,
                                           std::atomic<bool>& initialized);
