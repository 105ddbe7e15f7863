// lod_MultiAppInfoStoreC: the stores of one object type ("Public",
// "Private", "Launcher", "callout") walked and searched as one cache, with
// additions and removals routed to the store a name designates.
#pragma once

#include <vector>

#include "lodlib/lod_MultiAppInfoStoreI.h"

class lod_PkgCacheC;

// Store names compare exactly, locations ignoring case. Owns its stores.
// A walk is valid between LockForIteration (true) and Unlock; when the lock
// was refused (every store is then unlocked again) the walk is empty.
//
// Slot order: those of lod_MultiAppInfoStoreI, then FindPackageByCatalog,
// UpdatePackage.
class lod_MultiAppInfoStoreC : public lod_MultiAppInfoStoreI {
public:
    lod_MultiAppInfoStoreC();
    ~lod_MultiAppInfoStoreC() override;
    lod_MultiAppInfoStoreC(const lod_MultiAppInfoStoreC&) = delete;
    lod_MultiAppInfoStoreC& operator=(const lod_MultiAppInfoStoreC&) = delete;

    // False for a name or location already included, or (create false) a
    // location that is no directory.
    bool IncludeStore(const JexStringC& name, const JexStringC& location, ngi_InformInteractionI& inform,
                      ngi_StringManagerI& strings, bool create) override;
    bool ExcludeStore(const JexStringC& name) override;
    bool IsThereAStoreNamed(const JexStringC& name) override;
    bool IsThereAStoreAt(const JexStringC& location) override;
    JexStringC GetNameOfStoreAt(const JexStringC& location) override;
    JexStringC GetLocationOfStoreNamed(const JexStringC& name) override;
    JexStringC GetAllStoreNames(const JexStringC& separator) override;
    bool AddPackage(const osd_DocumentI& doc, const JexStringC& store) override;
    bool RemovePackage(const osd_DocumentI& doc, const JexStringC& store) override;
    bool RemovePackage(const JexStringC& name, const JexStringC& store) override;
    bool InitializePackage(const osd_DocumentI* doc, const lod_CachedPackageC& pkg) override;
    bool FinalizePackage(const lod_CachedPackageC& pkg) override;
    bool FindPackage(lod_CachedPackageC& pkg, const JexStringC& name, const JexStringC& store) override;
    bool FindPackage(lod_CachedPackageC& pkg, const osd_DocumentI& doc, const JexStringC& store) override;
    bool LockForIteration() override;
    void Unlock() override;
    void First() override;
    void Next() override;
    bool IsDone() override;
    lod_CachedPackageC Current() override;
    virtual bool FindPackageByCatalog(lod_CachedPackageC& pkg, const JexStringC& catalog, const JexStringC& store);
    virtual bool UpdatePackage(lod_CachedPackageC& pkg);

private:
    lod_PkgCacheC* StoreNamed(const JexStringC& name) const;
    // The scheme of the three look-ups: match(record) decides.
    template <class MatchT>
    bool Find(lod_CachedPackageC& pkg, const JexStringC& store, MatchT match);

    std::vector<lod_PkgCacheC*> m_Stores;
    size_t m_iCurrentStore;  // m_Stores.size(): past the last store
    bool m_bLocked;
};
