// PackageRegistryListerC: hands out the records that an installer registry
// reader parsed from its registry files.
#pragma once

#include <cstddef>

#include "Packaging/pkglib/PackageInfoCollectionC.h"
#include "Packaging/pkglib/PackageListerC.h"

// Slot order: startEnum, getNext, the two destructor slots,
// getPackageCollection.
class PackageRegistryListerC : public PackageListerC {
public:
    // The location mask of a listing: every place the reader knows.
    static constexpr unsigned long c_ListMask = 7;

    explicit PackageRegistryListerC(const StringC& type);

    // Position 0; the collection refilled from the registry files of mask 7.
    ErrorT startEnum() override;
    // Frees the record handed out last, then hands out the next; at the
    // end 0xE1AA0068 with null, again at every later call.
    ErrorT getNext(PackageInfoC*& package) override;
    ~PackageRegistryListerC() override;
    // Empties collection and fills it from every registry file that mask
    // selects.
    virtual ErrorT getPackageCollection(PackageInfoCollectionC& collection, unsigned long mask) = 0;

    PackageInfoCollectionC m_PkgCollection;
    size_t m_PkgColPos;
};
