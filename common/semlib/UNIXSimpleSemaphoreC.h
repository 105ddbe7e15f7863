// Named semaphores as System V semaphore sets of one semaphore, every
// operation with undo so that units held by a process that ends return.
#pragma once

#include <sys/types.h>

#include <cerrno>

#include "common/semlib/SimpleSemaphoreC.h"

// The set is created with mode 0600 and is used only when it belongs to the
// effective user or to root. The set stays in the system after the last user.
// Failures of opening are recorded in the error buffer as
// 0xE0000000 | (errno & 0xFFFF) and leave the semaphore not open; its
// operations then fail with the errno of the call that failed (EACCES for
// a set of another user).
class UNIXSimpleSemaphoreC : public SimpleSemaphoreC {
public:
    UNIXSimpleSemaphoreC(const StringC& name, long initialCount, long maxCount);
    ~UNIXSimpleSemaphoreC() override;

    JexBooleanT ObtainResource() override;
    JexBooleanT ReleaseResource() override;
    JexBooleanT ObtainResourceNB() override;
    // semtimedop with undo; a signal does not end the wait early.
    JexBooleanT ObtainResourceTimed(unsigned long milliseconds) override;

    // The System V key of a name: over its characters (code points), modulo
    // 2^32, starting from the first one's code, hash = hash * 31 + code for
    // every character, the first included again.
    static key_t KeyOf(const StringC& name);
    // The uid of the owner of the system semaphore of name; -1 when there is
    // none or its state may not be read.
    static long OwnerOf(const StringC& name);

protected:
    int m_semid;      // -1 when not open
    int m_openError;  // the errno of the failed opening; 0 while none

private:
    void open(key_t key);
    bool initialise();
    bool waitForInitialisation();
    bool change(short delta, short flags);
    void fail(int err);
    int notOpenError() const { return m_openError != 0 ? m_openError : EINVAL; }
};
