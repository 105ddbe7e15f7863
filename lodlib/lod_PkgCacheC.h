// lod_PkgCacheC: one store of the package cache: a directory D holding a
// directory per package ("pkg%05ld") and the map file D/"dir2pkg.xml".
// Every access to the map runs inside a lock cycle: a System V semaphore
// named after the map's path serialises the processes that use the store,
// the map is loaded while it is held and written back when it changed.
//
// A map that does not parse is kept as "dir2pkg.xml.bad" and rebuilt from
// the descriptions in the package directories; a missing one is rebuilt
// (from "dir2pkg.txt" first when only that exists); any other failure to
// read it (no permission, a directory in its place) refuses the lock, so
// that install data is never thrown away. Package directories are used
// only when the map names them as one component "pkg" followed by five or
// more digits (1 to 2^31-2) and they are no link.
#pragma once

#include <string>
#include <vector>

#include "common/comlib/JexStringC.h"
#include "common/string/api/StringC.h"
#include "lodlib/lod_PkgCacheI.h"

class FileNameC;
class SimpleSemaphoreC;
class lod_PkgXmlDocC;
class lod_XmlPkgC;
class ngi_InformInteractionI;
class ngi_StringManagerI;

// Slot order: those of lod_PkgCacheI, then UpdatePackage.
class lod_PkgCacheC : public lod_PkgCacheI {
public:
    // Named points of the package operations at which a test may stop the
    // process (null in the product): see c_sHook* below.
    typedef void (*HookT)(const char* p_sPoint);
    static HookT s_TestHook;
    static const char c_sHookFolderMade[];         // "folder made"
    static const char c_sHookDescriptionWritten[];  // "description written"
    static const char c_sHookRenamed[];            // "renamed" (after each rename)
    static const char c_sHookMapWritten[];         // "map written" (inside the write)
    static const char c_sHookDirectoryRemoved[];   // "directory removed"

    // The lock's time-out comes from PkgCacheLockTimeout (seconds) of the
    // current task environment; this when it is unset or not a number.
    static constexpr unsigned long c_nDefaultLockSeconds = 600;

    // p_sCacheDir must not be empty (a broken invariant). Touches no file.
    lod_PkgCacheC(StringC p_sCacheDir, ngi_InformInteractionI* p_poError,
                  ngi_StringManagerI* p_poStringMgr, StringC p_sStore);
    // Releases a held lock first (as Unlock).
    ~lod_PkgCacheC() override;
    lod_PkgCacheC(const lod_PkgCacheC&) = delete;
    lod_PkgCacheC& operator=(const lod_PkgCacheC&) = delete;

    BooleanT AddPackage(const osd_DocumentI* p_poPackage, lod_CachedPackageC& p_roAddedPkg) override;
    BooleanT InitializePackage(const osd_DocumentI* p_poDoc, const lod_CachedPackageC& p_oPkg) override;
    BooleanT FinalizePackage(const lod_CachedPackageC& p_oPkg) override;
    BooleanT RemovePackage(const osd_DocumentI* p_poPackage) override;
    BooleanT RemovePackage(const char* p_sPackageName) override;
    // Takes the lock (loading the map) and goes to the first record; false
    // when the lock is not taken. Walking an unlocked store is a broken
    // invariant.
    BooleanT LockForIteration() override;
    // Writes a changed map and releases the lock; nothing when not locked.
    void Unlock() override;
    void First() override;
    void Next() override;
    BooleanT IsDone() override;
    lod_CachedPackageC Current() override;
    virtual BooleanT UpdatePackage(const lod_CachedPackageC& p_oPkg);

    JexStringC GetStore() const { return m_sStore; }
    void SetStore(const JexStringC& p_sStore) { m_sStore = p_sStore; }
    // The path of D.
    StringC Location() const;
    // The semaphore's name: the map's path with every "/" as "\".
    StringC SemaphoreName() const { return m_sMapFileSemaphore; }

    // The directory number a map Directory names, or 0 when it is not one
    // component "pkg" + five or more digits within 1 to 2^31-2.
    static long DirectoryNumber(const StringC& p_sDirectory);
    // Splits one line of the text map; see the comment in the source.
    static BooleanT ValidateLine(const char* p_sLine, long& p_rnNum, char*& p_sAppName,
                                 char** p_psCatName, char** p_psDateTime);

private:
    BooleanT ObtainMapSemaphore();
    void ReleaseMapSemaphore();
    // The map's load, or its rebuilding; false when the lock must fail.
    BooleanT LoadMap();
    StringC GetDirectoryName(StringC p_sAppName, StringC p_sCatName);
    BooleanT FindAppInMapFile(StringC p_sAppName, StringC& p_rsDirName);
    BooleanT AddMapFileEntry(StringC p_sAppName, StringC p_sCatName, StringC& p_rsDirName);
    BooleanT RemoveMapFileEntry(StringC p_sAppName);
    BooleanT UpdateAppCacheInfo(const lod_CachedPackageC& p_oPkg);
    BooleanT FinalizeAppCacheInfo(const lod_CachedPackageC& p_oPkg);
    void CleanDirectory(const FileNameC* p_pPkgDir, StringC p_sPrefix);
    BooleanT RecoverPackageCache();
    void ConvertToXmlFormat(FileNameC* p_pOldMapFile);
    // Writes the description into dir under prefix + "osd"; false (and
    // reported) when it cannot.
    BooleanT SaveDescription(const osd_DocumentI* p_poDoc, const std::string& p_sDir,
                             const std::string& p_sPrefix);
    // The package directory of a record, empty when it has none.
    std::string PackageDir(const lod_XmlPkgC* p_poRecord) const;
    // The index of the first record of that name, or -1.
    long FindRecord(const StringC& p_sAppName) const;
    // The directory numbers already in the map.
    std::vector<long> RecordedNumbers() const;
    std::string CacheDirBytes() const;
    static void Hook(const char* p_sPoint);
    static void HookInsideWrite(void*);

    ngi_InformInteractionI* m_poError;
    ngi_StringManagerI* m_poStringMgr;
    BooleanT m_bLocked;
    FileNameC* m_pCacheDir;
    FileNameC* m_pMapFile;
    BooleanT m_bIterDone;
    BooleanT m_bModified;
    size_t m_nIterCount;
    JexStringC m_sStore;
    SimpleSemaphoreC* m_PkgCheSemaphore;
    lod_PkgXmlDocC* m_pPkgXmlDoc;
    lod_XmlPkgC* m_pXmlPkg;
    StringC m_sMapFileSemaphore;
    // The last release could not write the map (reported as 0xE0750004).
    BooleanT m_bWriteFailed;
};
