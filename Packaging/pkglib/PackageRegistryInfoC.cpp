/*
 * Answers install questions by having the derived class load its registry records into a temporary
 * collection, then searching it by name. Every question reads the registry afresh, and a failed
 * load is not reported separately: the search simply runs over whatever was collected.
 */
#include "Packaging/pkglib/PackageRegistryInfoC.h"

#include "Packaging/pkglib/PackageInfoCollectionC.h"
#include "Packaging/pkglib/PkgErrors.h"
#include "common/cmnlib/assert.h"

ErrorT PackageRegistryInfoC::getInstallCount(int& count) {
    CMN_ASSERT_MSG(!m_Name.isEmpty(), "!m_Name.isEmpty()");
    count = 0;
    PackageInfoCollectionC entries;
    (void)getPackageCollection(entries, c_QueryMask);
    // With records 1.0 and 2.0 of one name, a record without a valid version counts 2, while one
    // with version 2.0 counts 1.
    const bool anyVersion = !m_Version.isValid();
    for (size_t i = 0; i < entries.size(); ++i) {
        PackageInfoC* entry = entries[i];
        if (entry != nullptr && entry->m_Name == m_Name &&
            (anyVersion || m_Version == entry->m_Version)) {
            ++count;
        }
    }
    return count > 0 ? 0 : c_errPkgNotInstalled;
}

// This record's own version plays no part: the first name match in collection order decides, even
// when a later entry is newer.
ErrorT PackageRegistryInfoC::getInstalledVersion(PackageVersionC& version) {
    CMN_ASSERT_MSG(!m_Name.isEmpty(), "!m_Name.isEmpty()");
    PackageInfoCollectionC entries;
    (void)getPackageCollection(entries, c_QueryMask);
    for (size_t i = 0; i < entries.size(); ++i) {
        PackageInfoC* entry = entries[i];
        if (entry != nullptr && entry->m_Name == m_Name) {
            version = entry->m_Version;
            return 0;
        }
    }
    return c_errPkgNotInstalled;
}

PackageInfoC::VerifyStatusT PackageRegistryInfoC::verifyInstalledPackage() {
    CMN_ASSERT_MSG(!m_Name.isEmpty(), "!m_Name.isEmpty()");
    return VERIFIED;
}

ErrorT PackageRegistryInfoC::getFileList(const StringArrayC*&) { return 1; }

ErrorT PackageRegistryInfoC::setFromPackagePath(const FileNameC&) { return 1; }
