/*
 * Stores registry file paths with location bits, using a map for the flags and an array for the
 * order; both must hold the same paths.
 */
#include "Packaging/pkglib/PackageRegistryPathCollectionC.h"

#include "common/file/FileNameC.h"

PackageRegistryPathCollectionC::~PackageRegistryPathCollectionC() {}

BooleanT PackageRegistryPathCollectionC::registerFilePath(FileNameC&) { return false; }

void PackageRegistryPathCollectionC::augmentPaths(unsigned long) {}

void PackageRegistryPathCollectionC::addFilePath(FileNameC& path, unsigned long flags) {
    const StringC text = path.getPath();
    if (!m_Paths.StringMapM<unsigned long, StringC>::get(text).found()) {
        m_PathOrder.add(text);
    }
    // Flags are replaced, not merged: a path stored with 4 and then with 1 is no longer selected
    // by mask 4.
    m_Paths.add(text, flags);
}

void PackageRegistryPathCollectionC::getPaths(StringArrayC& paths, unsigned long mask) {
    // Must come before the loop so that newly added paths are selected too.
    augmentPaths(mask);
    paths.clear();
    for (size_t i = 0; i < m_PathOrder.size(); ++i) {
        if ((m_Paths.get(m_PathOrder[i]) & mask) != 0) {
            paths.add(m_PathOrder[i]);
        }
    }
}
