// lod_CachedPackageC: one package of a deployed-package cache store, with
// what the cache recorded for it and where its software description lies.
#pragma once

#include "common/string/api/StringC.h"

class ngi_InteractionManagerI;
class osd_DocumentI;

class lod_CachedPackageC {
public:
    StringC GetPkgTitle() const { return m_Title; }
    StringC GetPkgVersion() const { return m_Version; }
    StringC GetPkgName() const { return m_Name; }
    // The name of the store that holds the package.
    StringC GetStore() const { return m_Store; }
    // The recorded install date-time, else the package file's modification
    // time, as local YYYYMMDDThhmmss; empty when neither is known.
    StringC GetInstallDateTime() const;
    StringC GetPkgObjectId() const { return m_ObjectId; }
    StringC GetPolicyGuid() const { return m_PolicyGuid; }
    // The package's software description, or null with an error text in
    // error that the caller frees with free(). Close it with DestroyDocument.
    osd_DocumentI* CreateDocument(char*& error, ngi_InteractionManagerI* ui) const;
    void DestroyDocument(osd_DocumentI* document) const;

    StringC m_Title;
    StringC m_Version;
    StringC m_Name;
    StringC m_Store;
    StringC m_InstallDateTime;
    StringC m_ObjectId;
    StringC m_PolicyGuid;
    StringC m_PackageFile;      // the cached package file (its time stands in for the date)
    StringC m_DescriptionFile;  // the ".osd" file; empty when the cache has none
};
