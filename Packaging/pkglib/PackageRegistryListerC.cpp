/*
 * Loads all registry records in startEnum and hands them out one at a time through getNext, which
 * keeps ownership: a record is valid only until the next call.
 */
#include "Packaging/pkglib/PackageRegistryListerC.h"

#include "Packaging/pkglib/PkgErrors.h"

PackageRegistryListerC::PackageRegistryListerC(const StringC& type)
    : PackageListerC(type), m_PkgColPos(0) {}

PackageRegistryListerC::~PackageRegistryListerC() {}

ErrorT PackageRegistryListerC::startEnum() {
    m_PkgColPos = 0;
    return getPackageCollection(m_PkgCollection, c_ListMask);
}

ErrorT PackageRegistryListerC::getNext(PackageInfoC*& package) {
    if (m_PkgColPos > 0) {
        m_PkgCollection.freeEntry(m_PkgColPos - 1);
    }
    package = m_PkgCollection.get(m_PkgColPos);
    if (package == nullptr) {
        // The position stays put, so later calls end here again.
        return c_errPkgListEnd;
    }
    ++m_PkgColPos;
    return 0;
}
