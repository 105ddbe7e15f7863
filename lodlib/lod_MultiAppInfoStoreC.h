// lod_MultiAppInfoStoreC: the stores of one cache type walked as one list of
// cached packages, locked while a reader walks them.
#pragma once

#include <cstddef>
#include <mutex>
#include <vector>

#include "lodlib/lod_CachedPackageC.h"

class lod_MultiAppInfoStoreC {
public:
    // Locks the stores for a walk; true when locked.
    bool LockForIteration();
    void Unlock();
    void First() { m_Position = 0; }
    void Next() {
        if (m_Position < m_Packages.size()) ++m_Position;
    }
    bool IsDone() const { return m_Position >= m_Packages.size(); }
    // A copy of the package at the walk's position; an empty package when done.
    lod_CachedPackageC Current() const;

    std::vector<lod_CachedPackageC> m_Packages;

private:
    size_t m_Position = 0;
    std::mutex m_Lock;
};
