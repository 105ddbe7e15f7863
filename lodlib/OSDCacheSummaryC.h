// OSDCacheSummaryC: the process-wide entry to the deployment agent's
// package cache: the cache root from PkgCacheDirectory, its directory tree
// and the package-cache variables, and one multi-store cache per object
// type ("Application", "Policy", "ClientSettings", "Profile", "Schedule").
#pragma once

#include "common/comlib/JexStringC.h"
#include "lodlib/lod_MultiAppInfoStoreC.h"

class osd_DocumentI;

class OSDCacheSummaryC {
public:
    static const char* const c_TypeNames[5];
    static const char* const c_TypeAliases[3];  // "Package", "PolicyProfile", "UploadSettings"

    // Records create for the next singleton; with create makes the type
    // and store directories; sets CalloutPkgCache, PublicPkgCache and
    // PrivatePkgCache under R/Application. False when a directory it had
    // to make is missing (then no variable is set). A user name that cannot
    // name one directory gives no private store: the private variable then
    // takes the public value.
    static bool Initialize(bool create);
    // The singleton (made on first use) with the type of that name or
    // alias (any case; "Application" for any other) active.
    static OSDCacheSummaryC* Instance(const JexStringC& type);
    // Deletes the singleton; the create flag is true again. Always true.
    static bool Finalize();

    explicit OSDCacheSummaryC(bool create);
    ~OSDCacheSummaryC();
    OSDCacheSummaryC(const OSDCacheSummaryC&) = delete;
    OSDCacheSummaryC& operator=(const OSDCacheSummaryC&) = delete;

    // The active type's cache, loaded on first use; null when Done().
    lod_MultiAppInfoStoreC* Current();
    void First() { m_ActiveCache = 0; }
    void Next() { ++m_ActiveCache; }
    bool Done() const { return m_ActiveCache >= m_NumCaches || m_ActiveCache < 0; }
    void SetActiveCache(int index) { m_ActiveCache = index; }
    int ActiveCache() const { return m_ActiveCache; }
    // Load on a loaded type and Unload on an unloaded one are broken
    // invariants.
    void Load();
    void Unload();
    void Reload();
    bool Find(const osd_DocumentI* doc, const JexStringC& store, lod_CachedPackageC* pkg);
    bool Add(const osd_DocumentI* doc, const JexStringC& store);
    bool Remove(const osd_DocumentI* doc, const JexStringC& store);

    // The index a name or alias selects.
    static int TypeIndex(const JexStringC& type);

private:
    int m_ActiveCache;
    int m_NumCaches;
    lod_MultiAppInfoStoreC** m_CachesPP;
    bool m_bCreate;

    static OSDCacheSummaryC* s_InstanceP;
    static bool s_bCreateCache;
};
