#include "lodlib/lod_MultiAppInfoStoreC.h"

bool lod_MultiAppInfoStoreC::LockForIteration() {
    m_Lock.lock();
    return true;
}

void lod_MultiAppInfoStoreC::Unlock() { m_Lock.unlock(); }

lod_CachedPackageC lod_MultiAppInfoStoreC::Current() const {
    return IsDone() ? lod_CachedPackageC() : m_Packages[m_Position];
}
