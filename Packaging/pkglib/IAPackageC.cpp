#include "Packaging/pkglib/IAPackageC.h"

#include "Packaging/pkglib/IARegistryParserC.h"
#include "Packaging/pkglib/IARegistryPathCollectionC.h"
#include "Packaging/pkglib/PackageRegistryFile.h"

ErrorT IAPackageListerC::getPackageCollection(PackageInfoCollectionC& collection,
                                              unsigned long mask) {
    return PackageRegistryFile::ReadAll<IARegistryParserC>(IARegistryPathCollectionC::Instance(),
                                                           collection, mask);
}

ErrorT IAPackageInfoC::getPackageCollection(PackageInfoCollectionC& collection, unsigned long mask) {
    return PackageRegistryFile::ReadAll<IARegistryParserC>(IARegistryPathCollectionC::Instance(),
                                                           collection, mask);
}
