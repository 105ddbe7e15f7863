// lod_MultiAppInfoStoreI: several package cache stores seen as one cache.
#pragma once

#include "common/comlib/JexStringC.h"
#include "lodlib/lod_CachedPackageC.h"

class ngi_InformInteractionI;
class ngi_StringManagerI;
class osd_DocumentI;

// Slot order: destructor (two slots), IncludeStore, ExcludeStore,
// IsThereAStoreNamed, IsThereAStoreAt, GetNameOfStoreAt,
// GetLocationOfStoreNamed, GetAllStoreNames, AddPackage, RemovePackage
// (document, store), RemovePackage (name, store), InitializePackage,
// FinalizePackage, FindPackage (name, store), FindPackage (document,
// store), LockForIteration, Unlock, First, Next, IsDone, Current.
class lod_MultiAppInfoStoreI {
public:
    virtual ~lod_MultiAppInfoStoreI() {}
    virtual bool IncludeStore(const JexStringC& name, const JexStringC& location,
                              ngi_InformInteractionI& inform, ngi_StringManagerI& strings, bool create) = 0;
    virtual bool ExcludeStore(const JexStringC& name) = 0;
    virtual bool IsThereAStoreNamed(const JexStringC& name) = 0;
    virtual bool IsThereAStoreAt(const JexStringC& location) = 0;
    virtual JexStringC GetNameOfStoreAt(const JexStringC& location) = 0;
    virtual JexStringC GetLocationOfStoreNamed(const JexStringC& name) = 0;
    virtual JexStringC GetAllStoreNames(const JexStringC& separator) = 0;
    virtual bool AddPackage(const osd_DocumentI& doc, const JexStringC& store) = 0;
    virtual bool RemovePackage(const osd_DocumentI& doc, const JexStringC& store) = 0;
    virtual bool RemovePackage(const JexStringC& name, const JexStringC& store) = 0;
    virtual bool InitializePackage(const osd_DocumentI* doc, const lod_CachedPackageC& pkg) = 0;
    virtual bool FinalizePackage(const lod_CachedPackageC& pkg) = 0;
    virtual bool FindPackage(lod_CachedPackageC& pkg, const JexStringC& name, const JexStringC& store) = 0;
    virtual bool FindPackage(lod_CachedPackageC& pkg, const osd_DocumentI& doc, const JexStringC& store) = 0;
    virtual bool LockForIteration() = 0;
    virtual void Unlock() = 0;
    virtual void First() = 0;
    virtual void Next() = 0;
    virtual bool IsDone() = 0;
    virtual lod_CachedPackageC Current() = 0;
};
