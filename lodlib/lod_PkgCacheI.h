// lod_PkgCacheI: one store of the deployment agent's package cache as the
// multi-store cache uses it: package operations and a locked walk.
#pragma once

#include "common/string/api/BasicTypes.h"
#include "lodlib/lod_CachedPackageC.h"

class osd_DocumentI;

// Slot order: destructor (two slots), AddPackage, InitializePackage,
// FinalizePackage, RemovePackage(document), RemovePackage(name),
// LockForIteration, Unlock, First, Next, IsDone, Current.
class lod_PkgCacheI {
public:
    virtual ~lod_PkgCacheI() {}
    virtual BooleanT AddPackage(const osd_DocumentI* p_poPackage, lod_CachedPackageC& p_roAddedPkg) = 0;
    virtual BooleanT InitializePackage(const osd_DocumentI* p_poDoc, const lod_CachedPackageC& p_oPkg) = 0;
    virtual BooleanT FinalizePackage(const lod_CachedPackageC& p_oPkg) = 0;
    virtual BooleanT RemovePackage(const osd_DocumentI* p_poPackage) = 0;
    virtual BooleanT RemovePackage(const char* p_sPackageName) = 0;
    virtual BooleanT LockForIteration() = 0;
    virtual void Unlock() = 0;
    virtual void First() = 0;
    virtual void Next() = 0;
    virtual BooleanT IsDone() = 0;
    virtual lod_CachedPackageC Current() = 0;
};
