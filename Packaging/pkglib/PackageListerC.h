// PackageListerC: the enumeration of one package database type's installed
// packages, and the factory of listers by type.
#pragma once

#include <cstddef>

#include "common/error/api/ErrorTypes.h"
#include "common/string/api/BasicTypes.h"
#include "common/string/api/StringC.h"

class PackageInfoC;

// Slot order: startEnum, getNext, the two destructor slots.
class PackageListerC {
public:
    // m_Flags bits: each package's file list, filled and marked complete;
    // the descriptive properties (publisher, summary, size and the like).
    static constexpr U32BitT c_FileLists = 1;
    static constexpr U32BitT c_Properties = 2;
    // With c_FileLists: the paths are handed out by nextPath as the bytes
    // listed, and the record's file list stays empty where the lister can.
    static constexpr U32BitT c_PathBytes = 4;

    // Flags 0; NewPackageLister sets them.
    explicit PackageListerC(const StringC& type);
    PackageListerC(const PackageListerC&) = delete;
    PackageListerC& operator=(const PackageListerC&) = delete;

    // Prepares a fresh enumeration; 0 or the failure.
    virtual ErrorT startEnum() = 0;
    // 0 with the next record, or 0xE1AA0068 with null when none is left.
    // The record stays the lister's: valid until the next call or the
    // lister's end, never deleted by the caller.
    virtual ErrorT getNext(PackageInfoC*& package) = 0;
    virtual ~PackageListerC();
    // With c_FileLists | c_PathBytes: the next path of the record getNext
    // gave last, as the bytes listed (UTF-8, or ISO-8859-1 where they are
    // no valid UTF-8), valid until the next call of any operation; false
    // after its last path. This base has no file lists and answers false.
    virtual bool nextPath(const char*& bytes, size_t& length);

    // The lister of a type (letters in any case) with those flags; null for
    // a type without one. The caller deletes it.
    static PackageListerC* NewPackageLister(const StringC& type, unsigned int flags);

    StringC m_Type;
    U32BitT m_Flags;
};
