#include "common/ipc/MutexAttr.h"

#include "common/cmnlib/assert.h"

const pthread_mutexattr_t* sharedMutexAttr(int type, pthread_mutexattr_t& attr,
                                           std::once_flag& flag,
                                           std::atomic<bool>& initialized) {
  std::call_once(flag, [&] {
    int retcode = pthread_mutexattr_init(&attr);
    if (retcode == 0) retcode = pthread_mutexattr_settype(&attr, type);
    CMN_ASSERT(retcode == 0);
    bool expected = false;
    initialized.compare_exchange_strong(expected, true);
  });
  return &attr;
}
