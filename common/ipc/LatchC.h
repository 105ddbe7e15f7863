// LatchC: the error-checking mutex of the system. One thread holds it at a
// time; entering it twice, or leaving it without holding it, is a broken
// invariant that ends the process.
#pragma once

#include <atomic>
#include <pthread.h>

class LatchC {
 public:
  LatchC();
  ~LatchC();
  LatchC(const LatchC&) = delete;
  LatchC& operator=(const LatchC&) = delete;

  void enter();
  void leave();

  // Public so that a condition can wait with it; use enter/leave otherwise.
  pthread_mutex_t mutex;

  // Whether the class-wide error-checking attribute has been made.
  static std::atomic<bool> class_initialized;
};
