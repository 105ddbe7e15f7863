#include "common/semlib/SimpleSemaphoreC.h"

#include <new>

#include "common/semlib/UNIXSimpleSemaphoreC.h"

SimpleSemaphoreC* SimpleSemaphoreC::GetSemaphore(const StringC& name, long initialCount,
                                                 long maxCount) {
    return new (std::nothrow) UNIXSimpleSemaphoreC(name, initialCount, maxCount);
}

long SimpleSemaphoreC::OwnerOf(const StringC& name) { return UNIXSimpleSemaphoreC::OwnerOf(name); }

SimpleSemaphoreC::SimpleSemaphoreC(const StringC& name, long defaultCount, long maxCount)
    : m_Name(name), m_nDefaultCount(defaultCount), m_nMaxCount(maxCount) {}

SimpleSemaphoreC::~SimpleSemaphoreC() {}

JexBooleanT SimpleSemaphoreC::ObtainResourceNB() { return false; }

JexBooleanT SimpleSemaphoreC::ObtainResourceTimed(unsigned long) { return ObtainResource(); }
