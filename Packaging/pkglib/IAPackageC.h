// IAPackageListerC and IAPackageInfoC: the lister and the record of the
// package database type "IA", over the InstallAnywhere registry files.
#pragma once

#include "Packaging/pkglib/PackageRegistryInfoC.h"
#include "Packaging/pkglib/PackageRegistryListerC.h"

class IAPackageListerC : public PackageRegistryListerC {
public:
    explicit IAPackageListerC(const StringC& type) : PackageRegistryListerC(type) {}
    // The products of every registry file mask selects; always 0.
    ErrorT getPackageCollection(PackageInfoCollectionC& collection, unsigned long mask) override;
};

class IAPackageInfoC : public PackageRegistryInfoC {
public:
    explicit IAPackageInfoC(const StringC& type) : PackageRegistryInfoC(type) {}
    ErrorT getPackageCollection(PackageInfoCollectionC& collection, unsigned long mask) override;
};
