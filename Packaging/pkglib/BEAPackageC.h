// BEAPackageListerC and BEAPackageInfoC: the lister and the record of the
// package database type "BEA", over the BEA registry files.
#pragma once

#include "Packaging/pkglib/PackageRegistryInfoC.h"
#include "Packaging/pkglib/PackageRegistryListerC.h"

class BEAPackageListerC : public PackageRegistryListerC {
public:
    explicit BEAPackageListerC(const StringC& type) : PackageRegistryListerC(type) {}
    // The products of every registry file mask selects; always 0.
    ErrorT getPackageCollection(PackageInfoCollectionC& collection, unsigned long mask) override;
};

class BEAPackageInfoC : public PackageRegistryInfoC {
public:
    explicit BEAPackageInfoC(const StringC& type) : PackageRegistryInfoC(type) {}
    ErrorT getPackageCollection(PackageInfoCollectionC& collection, unsigned long mask) override;
};
