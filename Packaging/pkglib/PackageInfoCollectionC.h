// PackageInfoCollectionC: an owning array of package records.
#pragma once

#include <cstddef>

#include "common/containr/ArrayM.h"

class PackageInfoC;

class PackageInfoCollectionC {
public:
    PackageInfoCollectionC() {}
    // Deletes every record.
    ~PackageInfoCollectionC();
    PackageInfoCollectionC(const PackageInfoCollectionC&) = delete;
    PackageInfoCollectionC& operator=(const PackageInfoCollectionC&) = delete;

    // Takes ownership.
    void add(PackageInfoC* record) { m_PkgArray.add(record); }
    size_t size() const { return m_PkgArray.size(); }
    // Null when index is not below the size (or the entry was freed).
    PackageInfoC* get(size_t index) const;
    // index must be below the size.
    PackageInfoC* operator[](size_t index) const { return m_PkgArray[index]; }
    // Deletes that record and leaves null in its place.
    void freeEntry(size_t index);
    // Deletes every record and empties the array.
    void clear();

    ArrayM<PackageInfoC*> m_PkgArray;
};
