// Pointer with one value per thread.
#pragma once

#include <pthread.h>

#include "common/cmnlib/assert.h"

// Owners make it a static; each thread's value starts null and is handed to
// the cleanup function (when one is given) as that thread ends.
template <class T>
class ThreadSpecificPointerM {
public:
    // Ends the process when no key can be created.
    explicit ThreadSpecificPointerM(void (*cleanup)(void*) = nullptr) {
        int rc = pthread_key_create(&key, cleanup);
        if (rc != 0) {
            CMN_ASSERT(rc == 0);
            Fatal(1, "Failed to create Thread Local Storage, cannot start");
        }
        pthread_setspecific(key, nullptr);
    }
    ~ThreadSpecificPointerM() { pthread_key_delete(key); }
    ThreadSpecificPointerM(const ThreadSpecificPointerM&) = delete;
    ThreadSpecificPointerM& operator=(const ThreadSpecificPointerM&) = delete;

    // Sets the calling thread's value (the previous one is not freed).
    ThreadSpecificPointerM& operator=(T* value) {
        pthread_setspecific(key, value);
        return *this;
    }
    T* obj() const { return static_cast<T*>(pthread_getspecific(key)); }
    // The calling thread's value, first made as a new MadeT when it is null.
    template <class MadeT = T>
    T* objOrNew() {
        T* value = obj();
        if (value == nullptr) {
            value = new MadeT;
            *this = value;
        }
        return value;
    }
    T* operator->() const { return obj(); }

    // Cleanup that deletes a thread's value as a T.
    static void DefaultCleanupFunc(void* value) { delete static_cast<T*>(value); }

    pthread_key_t key;
};
