#include "Packaging/pkglib/PackageInfoCollectionC.h"

#include "Packaging/pkglib/PackageInfoC.h"

PackageInfoCollectionC::~PackageInfoCollectionC() { clear(); }

PackageInfoC* PackageInfoCollectionC::get(size_t index) const {
    return index < m_PkgArray.size() ? m_PkgArray[index] : nullptr;
}

void PackageInfoCollectionC::freeEntry(size_t index) {
    if (index < m_PkgArray.size()) {
        delete m_PkgArray[index];
        m_PkgArray[index] = nullptr;
    }
}

void PackageInfoCollectionC::clear() {
    for (size_t i = 0; i < m_PkgArray.size(); ++i) {
        delete m_PkgArray[i];
    }
    m_PkgArray.clear();
}
