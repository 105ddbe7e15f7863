// RPMPackageListerC: the package lister of type "RPM": one rpm query lists
// every installed package with the fields asked for.
#pragma once

#include <cstddef>
#include <string>

#include "Packaging/pkglib/QueryPackageListerC.h"
#include "common/process/CommandLineC.h"

class MemoryStreamC;

// One row of the query tags: the rpm tag, the record property it fills
// (none for the fields every record has), whether it is asked for, whether
// it is asked for without the properties flag, and whether "(none)" means
// that no property is set.
struct RPMTagsC {
    const char* tag;
    const StringC* property;
    bool enabled;
    bool required;
    bool checknone;
};

class RPMPackageListerC : public QueryPackageListerC {
public:
    // The query tags in field order: the six required ones come first.
    static const RPMTagsC c_Tags[];
    static const size_t c_TagRows;  // 9
    // The line that ends each package's record in the output.
    static const char c_RecordEnd[];  // "%%%%%%%%%%EOP"

    // Flags 0; the record is an RPMPackageInfoC of type.
    explicit RPMPackageListerC(const StringC& type);

    // Runs the listing query; 0, the failure of running it, or 0xE1AA0065
    // (recorded) when rpm ends with a non-zero exit code.
    ErrorT startEnum() override;
    // Refills the lister's record with the next package: 0, 0xE1AA0068 (null)
    // after the last, 0xE1AA0069 (recorded) before any startEnum.
    ErrorT getNext(PackageInfoC*& package) override;

    // With c_PathBytes: the file lines of the record getNext gave last.
    bool nextPath(const char*& bytes, size_t& length) override;

    // The query format of the flags; fields counts its fields.
    static StringC QueryFormat(U32BitT flags, size_t& fields);
    // The listing command of the flags.
    static CommandLineC ListCommand(U32BitT flags, size_t& fields);
    // A listing with file lines as the listing without them reads: the
    // record lines of fields fields and the record end lines.
    static std::string WithoutFiles(MemoryStreamC& listing, size_t fields);

private:
    bool m_InRecord;  // whether file lines of the last record are still unread
};
