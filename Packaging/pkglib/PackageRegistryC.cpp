/*
 * Keeps the list of installer path collections and passes each file offered to it on to all of
 * them. Current builds the single registry on first use from the built-in table; after that
 * registerFilePath walks the collections in the order they were added.
 */
#include "Packaging/pkglib/PackageRegistryC.h"

#include "Packaging/pkglib/BEARegistryPathCollectionC.h"
#include "Packaging/pkglib/IARegistryPathCollectionC.h"
#include "Packaging/pkglib/PackageRegistryPathCollectionC.h"

namespace {

// Table entries are functions, so a collection's Instance is first asked for when Current runs,
// not during static initialisation.
PackageRegistryPathCollectionC& iaCollection() { return IARegistryPathCollectionC::Instance(); }
PackageRegistryPathCollectionC& beaCollection() { return BEARegistryPathCollectionC::Instance(); }

}  // namespace

// The registry readers' collections, null-terminated: InstallAnywhere, BEA.
const PackageRegistryC::CollectionAccessT PackageRegistryC::c_BuiltInCollections[] = {
    iaCollection, beaCollection, nullptr};

PackageRegistryC& PackageRegistryC::Current() {
    static PackageRegistryC* s_registry = [] {
        PackageRegistryC* registry = new PackageRegistryC;
        for (const CollectionAccessT* entry = c_BuiltInCollections; *entry != nullptr; ++entry) {
            registry->registerFileCollection((*entry)());
        }
        return registry;
    }();
    return *s_registry;
}

void PackageRegistryC::registerFileCollection(PackageRegistryPathCollectionC& collection) {
    m_PathCollections.add(&collection);
}

BooleanT PackageRegistryC::registerFilePath(FileNameC& path, unsigned char force) {
    BooleanT taken = false;
    // There is no early exit after a match: one file may belong to several collections, and each
    // must get the chance to store it.
    for (size_t i = 0; i < m_PathCollections.size(); ++i) {
        PackageRegistryPathCollectionC* collection = m_PathCollections[i];
        if (force) {
            collection->addFilePath(path);
            taken = true;
        } else if (collection->registerFilePath(path)) {
            taken = true;
        }
    }
    return taken;
}
