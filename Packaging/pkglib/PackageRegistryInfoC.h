// PackageRegistryInfoC: a record of an installer registry, whose install
// questions are answered by searching the registry's records.
#pragma once

#include "Packaging/pkglib/PackageInfoC.h"

class PackageInfoCollectionC;

// Slot order: that of PackageInfoC, then getPackageCollection.
class PackageRegistryInfoC : public PackageInfoC {
public:
    // The location mask of the install questions: the machine-wide place
    // and the running user's.
    static constexpr unsigned long c_QueryMask = 3;

    explicit PackageRegistryInfoC(const StringC& type) : PackageInfoC(type) {}

    // The entries of the same name (exact case), and of an equal version
    // when this record's version is valid; 0xE1AA0064 when none.
    ErrorT getInstallCount(int& count) override;
    // The version of the first entry of the same name; 0xE1AA0064 (version
    // unchanged) when none.
    ErrorT getInstalledVersion(PackageVersionC& version) override;
    // VERIFIED: registries hold nothing to verify.
    VerifyStatusT verifyInstalledPackage() override;
    // 1, list untouched: registries hold no file lists.
    ErrorT getFileList(const StringArrayC*& list) override;
    // 1.
    ErrorT setFromPackagePath(const FileNameC& path) override;
    // Empties collection and fills it from every registry file that mask
    // selects.
    virtual ErrorT getPackageCollection(PackageInfoCollectionC& collection, unsigned long mask) = 0;
};
