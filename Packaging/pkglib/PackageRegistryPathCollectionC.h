// PackageRegistryPathCollectionC: the registry files one installer type
// reads, each with the location bits it was found by.
#pragma once

#include "common/string/api/BasicTypes.h"
#include "common/string/api/SimpleStringMapM.h"
#include "common/string/api/StringArrayC.h"
#include "common/string/api/StringC.h"

class FileNameC;

// Bit 0 (value 1) marks a path met by the directory scan or stored by
// force; each registry reader defines the other bits for its own places.
// Not locked: one thread uses it.
//
// Slot order: registerFilePath, augmentPaths, the two destructor slots.
class PackageRegistryPathCollectionC {
public:
    static constexpr unsigned long c_ScannedPath = 1;

    // An empty collection; PackageRegistryC::Current registers the
    // readers' collections.
    PackageRegistryPathCollectionC() {}
    PackageRegistryPathCollectionC(const PackageRegistryPathCollectionC&) = delete;
    PackageRegistryPathCollectionC& operator=(const PackageRegistryPathCollectionC&) = delete;

    // Whether path is one of this installer's registry files, stored when
    // it is; here false.
    virtual BooleanT registerFilePath(FileNameC& path);
    // Adds the paths of the reader's own places for the bits of mask; here
    // nothing.
    virtual void augmentPaths(unsigned long mask);
    virtual ~PackageRegistryPathCollectionC();

    // Stores the path's text with flags, replacing the flags of the same
    // path; the path keeps its first position.
    void addFilePath(FileNameC& path, unsigned long flags);
    void addFilePath(FileNameC& path) { addFilePath(path, c_ScannedPath); }
    // After augmentPaths(mask), the stored paths whose flags share a bit
    // with mask, in the order they were first stored.
    void getPaths(StringArrayC& paths, unsigned long mask);

    SimpleStringMapM<unsigned long, StringC> m_Paths;
    StringArrayC m_PathOrder;
};
