#include "common/ipc/LatchC.h"

#include <cerrno>
#include <mutex>

#include "common/cmnlib/assert.h"
#include "common/ipc/MutexAttr.h"

std::atomic<bool> LatchC::class_initialized(false);

namespace {
pthread_mutexattr_t s_latchAttr;
std::once_flag s_latchAttrOnce;
}  // namespace

LatchC::LatchC() {
  pthread_mutex_init(&mutex, sharedMutexAttr(PTHREAD_MUTEX_ERRORCHECK, s_latchAttr,
                                             s_latchAttrOnce, class_initialized));
}

LatchC::~LatchC() { pthread_mutex_destroy(&mutex); }

void LatchC::enter() {
  int retcode = pthread_mutex_lock(&mutex);
  CMN_ASSERT(retcode != EDEADLK);
}

// The error-checking mutex refuses an unlock by a thread that does not hold
// it (EPERM) and leaves its state alone, which is the ownership check.
void LatchC::leave() {
  int retcode = pthread_mutex_unlock(&mutex);
  CMN_ASSERT_MSG(retcode != EPERM, "pthread_mutex_lock(&mutex) == EDEADLK");
}
