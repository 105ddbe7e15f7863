// CountingLatchC: the recursive mutex of the system. The thread that holds it
// may enter it again and must leave it as often before another thread gets it.
#pragma once

#include <atomic>
#include <pthread.h>

class CountingLatchC {
 public:
  CountingLatchC();
  ~CountingLatchC();
  CountingLatchC(const CountingLatchC&) = delete;
  CountingLatchC& operator=(const CountingLatchC&) = delete;

  void enter();
  void leave();

  pthread_mutex_t mutex;

  // Whether the class-wide recursive attribute has been made.
  static std::atomic<bool> class_initialized;
};
