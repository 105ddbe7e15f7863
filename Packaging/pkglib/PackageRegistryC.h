// PackageRegistryC: the process-wide set of installer registry path
// collections, offered the files the directory scan meets.
#pragma once

#include "common/containr/ArrayM.h"
#include "common/string/api/BasicTypes.h"

class FileNameC;
class PackageRegistryPathCollectionC;

// Made on first use, never destroyed; not locked (one thread uses it).
class PackageRegistryC {
public:
    // The collections of the registry readers, in registration order:
    // each entry answers its reader's process-wide collection.
    typedef PackageRegistryPathCollectionC& (*CollectionAccessT)();
    static const CollectionAccessT c_BuiltInCollections[];

    // The singleton; the first call registers every built-in collection.
    static PackageRegistryC& Current();

    // Appends a collection (not owned; it must live as long as the process).
    void registerFileCollection(PackageRegistryPathCollectionC& collection);
    // Offers a file to every collection in order. With force each stores
    // it with flag 1 and the answer is true; otherwise each collection
    // decides, and the answer is whether any took it.
    BooleanT registerFilePath(FileNameC& path, unsigned char force);

    ArrayM<PackageRegistryPathCollectionC*> m_PathCollections;

private:
    PackageRegistryC() {}
};
