// A named counting semaphore shared between processes.
#pragma once

#include "common/comlib/JexTypes.h"
#include "common/string/api/StringC.h"

// Slot order: the two destructor slots, ObtainResource, ReleaseResource,
// ObtainResourceNB, ObtainResourceTimed. One object is used by one thread.
class SimpleSemaphoreC {
public:
    // A new semaphore of this platform opened or created under name; the
    // caller owns it (null when there is no memory). initialCount is the
    // value a creator sets before its first raise; maxCount is kept and not
    // enforced.
    static SimpleSemaphoreC* GetSemaphore(const StringC& name, long initialCount, long maxCount);
    // The uid of the user who owns the system semaphore of name; -1 when
    // there is none or this process may not read its owner.
    static long OwnerOf(const StringC& name);

    virtual ~SimpleSemaphoreC();
    // Takes one unit, waiting as long as needed; false when the semaphore is
    // not open or the wait fails (a signal interrupting it too; errno says why).
    virtual JexBooleanT ObtainResource() = 0;
    // Gives one unit back; true on success.
    virtual JexBooleanT ReleaseResource() = 0;
    // Takes one unit without waiting; false when none is free. Here always false.
    virtual JexBooleanT ObtainResourceNB();
    // Takes one unit, waiting at most milliseconds; false when none came
    // free in time (errno EAGAIN) or the wait fails. Here ObtainResource.
    virtual JexBooleanT ObtainResourceTimed(unsigned long milliseconds);

    SimpleSemaphoreC(const SimpleSemaphoreC&) = delete;
    SimpleSemaphoreC& operator=(const SimpleSemaphoreC&) = delete;

protected:
    SimpleSemaphoreC(const StringC& name, long defaultCount, long maxCount);

    StringC m_Name;
    long m_nDefaultCount;
    long m_nMaxCount;
};
