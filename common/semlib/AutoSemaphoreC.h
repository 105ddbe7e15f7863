// A named semaphore held by one scope: the single-instance guard and the
// locks of shared files.
#pragma once

#include "common/semlib/SimpleSemaphoreC.h"
#include "common/string/api/BasicTypes.h"
#include "common/string/api/StringC.h"

class AutoSemaphoreC {
public:
    // Opens (or creates, with one free unit) the semaphore; takes nothing.
    explicit AutoSemaphoreC(const StringC& name);
    // Deletes the semaphore object. A unit still held is not given back here:
    // the holder calls Release, or the system returns it when the process ends.
    ~AutoSemaphoreC();

    // Takes one unit, waiting for it when wait is true; false without a
    // semaphore object or when the unit is not taken.
    JexBooleanT Obtain(BooleanT wait);
    // Gives back the unit this object took; nothing when it holds none.
    void Release();

    AutoSemaphoreC(const AutoSemaphoreC&) = delete;
    AutoSemaphoreC& operator=(const AutoSemaphoreC&) = delete;

private:
    SimpleSemaphoreC* m_sem;  // owned
    bool m_held;
};
