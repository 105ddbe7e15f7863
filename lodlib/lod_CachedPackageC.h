// lod_CachedPackageC: the value record of one package of a package cache
// store: its names, directory and store, the policy and install data of its
// map record, and its software description, opened on demand.
#pragma once

#include <string>

#include "common/comlib/JexStringC.h"
#include "common/string/api/BasicTypes.h"
#include "common/string/api/StringC.h"

class StringMapC;
class ngi_ImageC;
class ngi_InteractionManagerI;
class osd_DocumentFactoryC;
class osd_DocumentI;

// A value: copies never share the open document or the reader. Texts handed
// out as const char* stay owned by the record.
class lod_CachedPackageC {
public:
    static const char c_sPkgPrefix[];   // "pkg"
    static const char c_sStgPrefix[];   // "stg"
    static const char c_sBasePrefix[];  // "base"

    // No reader: such a record never opens a document.
    lod_CachedPackageC();
    // The texts are copied (null stays null); makes its own reader.
    lod_CachedPackageC(const char* name, const char* dir, const JexStringC& store, const char* catName,
                       StringC dateTime, StringC policyName, StringC policyGuid, StringC policyVersion,
                       StringC policyType, StringC objectId, StringC installType,
                       StringC postponedVersion, StringC postponeStart, StringC postponeEnd,
                       BooleanT exclusive, StringC securityPatchName, BooleanT selfUpdate,
                       BooleanT selfPatch, BooleanT removable, BooleanT policyInstalled);
    lod_CachedPackageC(const lod_CachedPackageC& other);
    lod_CachedPackageC& operator=(const lod_CachedPackageC& other);
    ~lod_CachedPackageC();

    const char* GetPkgName() const { return m_sAppName; }
    // The catalogue name, else the package name.
    const char* GetCatName() const { return m_sCatName != nullptr ? m_sCatName : m_sAppName; }
    const char* GetPkgCacheDir() const { return m_sDir; }
    const ngi_ImageC* GetImage() const { return m_poImage; }
    BooleanT IsSelfUpdate() const { return m_bSelfUpdate; }
    BooleanT IsSelfPatch() const { return m_bSelfPatch; }
    const JexStringC& GetStore() const { return m_sStore; }
    JexStringC GetType() const { return m_sType; }
    StringC GetPolicyName() const { return m_sPolicyName; }
    StringC GetPolicyGuid() const { return m_sPolicyGuid; }
    StringC GetPolicyVersion() const { return m_sPolicyVersion; }
    StringC GetPolicyType() const { return m_sPolicyType; }
    StringC GetPkgObjectId() const { return m_sPkgObjectId; }
    StringC GetInstallType() const { return m_sInstallType; }
    StringC GetPostponedVersion() const { return m_sPostponedVersion; }
    StringC GetPostponePeriodStart() const { return m_sPostponePeriodStart; }
    StringC GetPostponePeriodEnd() const { return m_sPostponePeriodEnd; }
    StringC GetSecurityPatchName() const { return m_sSecurityPatchName; }
    BooleanT IsExclusive() const { return m_sExclusive; }
    BooleanT IsRemovable() const { return m_bRemovable; }
    BooleanT IsPolicyInstalled() const { return m_bPolicyInstalled; }

    // Also sets the self-update flag: the name is the launcher's own.
    void SetPkgName(const char* name);
    void SetCatName(const char* name);
    // Also forgets the cached file path.
    void SetPkgCacheDir(const char* dir);
    void SetBannerImage(const ngi_ImageC& image);
    void SetStore(const JexStringC& store) { m_sStore = store; }
    void SetType(const JexStringC& type) { m_sType = type; }
    void SetPolicyName(StringC v) { m_sPolicyName = v; }
    void SetPolicyGuid(StringC v) { m_sPolicyGuid = v; }
    void SetPolicyVersion(StringC v) { m_sPolicyVersion = v; }
    void SetPolicyType(StringC v) { m_sPolicyType = v; }
    void SetPkgObjectId(StringC v) { m_sPkgObjectId = v; }
    void SetInstallType(StringC v) { m_sInstallType = v; }
    void SetSecurityPatchName(StringC v) { m_sSecurityPatchName = v; }
    void SetPostponedVersion(StringC v) { m_sPostponedVersion = v; }
    void SetPostponePeriodStart(StringC v) { m_sPostponePeriodStart = v; }
    void SetPostponePeriodEnd(StringC v) { m_sPostponePeriodEnd = v; }
    void SetExclusive(BooleanT v) { m_sExclusive = v; }
    void SetRemovable(BooleanT v) { m_bRemovable = v; }
    void SetPolicyInstalled(BooleanT v) { m_bPolicyInstalled = v; }
    void SetSelfUpdate(BooleanT v) { m_bSelfUpdate = v; }
    void SetSelfPatch(BooleanT v) { m_bSelfPatch = v; }

    // Open the description of the current phase, or "tmp.osd"; kept only
    // when its NAME is the package name (ignoring case). True when a
    // document is open. Opening while one is open is a broken invariant.
    bool OpenCacheDoc();
    bool OpenCacheDocFromTemp();
    // Always true.
    bool CloseCacheDoc();
    // The open document, opened when none is; null with error set to a
    // malloc'ed text the caller frees (null when the reader has none, or
    // without a reader). ui may be null.
    osd_DocumentI* CreateDocument(char*& error, ngi_InteractionManagerI* ui);
    // Closes doc, which must be the open document.
    void DestroyDocument(osd_DocumentI* doc);
    // The description's TITLE and VERSION (opened and left open); empty
    // without a document or value.
    JexStringC GetPkgTitle();
    JexStringC GetPkgVersion();
    // New caller-owned maps of the description's properties; null without
    // a document. The second reads "tmp.osd" and closes the document after.
    StringMapC* GetCustomProperties();
    StringMapC* GetCustomPropertiesToCheckEC();

    // "base", "stg" (exactly Enum and Stage of Enum, Stage and Install) or
    // "pkg", from the current task context's state.
    StringC GetPrefix() const;
    // The phase's description exists and holds at least one byte.
    bool ExistsPkgSource() const;
    bool ExistsPkgImplementation(const char* extension) const;
    // The path of prefix + extension in the package directory when that
    // file exists, else empty; no directory is a broken invariant.
    JexStringC GetCurrentImplementationFile(const JexStringC& extension) const;
    // The path of the named file in the package directory, computed once
    // and then kept whatever file later calls name.
    const char* GetPkgCacheFile(const JexStringC& file);
    // The last component of the store's application cache directory.
    JexStringC GetPkgMultiUserDir() const;
    // The recorded date-time, else the directory's modification time in
    // local time (YYYYMMDDThhmmss), kept from then on; empty without one.
    StringC GetInstallDateTime() const;
    void SetCurrentInstallDateTime();
    // Removes the temporary implementation files: names of five or more
    // characters beginning with "tmp" whose extension is neither osd nor bmp.
    void CleanOutImplementations();

private:
    bool openDocument(const char* fileName);
    void release();
    void copyFrom(const lod_CachedPackageC& other);
    // The path of a file in the package directory (8-bit bytes).
    std::string fileInDir(const std::string& name) const;

    ngi_ImageC* m_poImage;
    osd_DocumentFactoryC* m_poDocFac;
    osd_DocumentI* m_CachedDocP;
    char* m_sDir;
    char* m_sAppName;
    char* m_sCatName;
    JexStringC m_sStore;
    JexStringC m_sCacheFile;
    JexStringC m_sType;
    mutable StringC m_sDateTime;
    StringC m_sPolicyName;
    StringC m_sPolicyGuid;
    StringC m_sPolicyVersion;
    StringC m_sPolicyType;
    StringC m_sPkgObjectId;
    StringC m_sInstallType;
    StringC m_sPostponedVersion;
    StringC m_sPostponePeriodStart;
    StringC m_sPostponePeriodEnd;
    BooleanT m_sExclusive;
    StringC m_sSecurityPatchName;
    BooleanT m_bSelfUpdate;
    BooleanT m_bSelfPatch;
    BooleanT m_bRemovable;
    BooleanT m_bPolicyInstalled;
};
