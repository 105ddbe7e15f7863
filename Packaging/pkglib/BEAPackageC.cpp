/*
 * Hands the process-wide BEA path collection and the caller's mask to
 * PackageRegistryFile::ReadAll, with BEARegistryParserC as the parser that turns registry files
 * into records.
 */
#include "Packaging/pkglib/BEAPackageC.h"

#include "Packaging/pkglib/BEARegistryParserC.h"
#include "Packaging/pkglib/BEARegistryPathCollectionC.h"
#include "Packaging/pkglib/PackageRegistryFile.h"

ErrorT BEAPackageListerC::getPackageCollection(PackageInfoCollectionC& collection,
                                              unsigned long mask) {
    return PackageRegistryFile::ReadAll<BEARegistryParserC>(BEARegistryPathCollectionC::Instance(),
                                                           collection, mask);
}

// Has the same body as the lister's method; a change to one belongs in both.
ErrorT BEAPackageInfoC::getPackageCollection(PackageInfoCollectionC& collection, unsigned long mask) {
    return PackageRegistryFile::ReadAll<BEARegistryParserC>(BEARegistryPathCollectionC::Instance(),
                                                           collection, mask);
}
