#include "common/ipc/CountingLatchC.h"

#include <mutex>

#include "common/ipc/MutexAttr.h"

std::atomic<bool> CountingLatchC::class_initialized(false);

namespace {
pthread_mutexattr_t s_countingAttr;
std::once_flag s_countingAttrOnce;
}  // namespace

CountingLatchC::CountingLatchC() {
  pthread_mutex_init(&mutex, sharedMutexAttr(PTHREAD_MUTEX_RECURSIVE, s_countingAttr,
                                             s_countingAttrOnce, class_initialized));
}

CountingLatchC::~CountingLatchC() { pthread_mutex_destroy(&mutex); }

void CountingLatchC::enter() { pthread_mutex_lock(&mutex); }

void CountingLatchC::leave() { pthread_mutex_unlock(&mutex); }
