// DebPackageListerC: the package lister of type "DPKG": dpkg-query is asked
// for dpkg's own version, to choose the generation of field names, then
// lists every package in one call.
#pragma once

#include <cstddef>
#include <string>

#include "Packaging/pkglib/DpkgDiversionsC.h"
#include "Packaging/pkglib/ListFileReaderC.h"
#include "Packaging/pkglib/QueryPackageListerC.h"

class UTF8MemoryStreamC;

// Only installed rows ("ii", "hi") become records. With the file-list flag
// each package's list is read from the admin directory's info files;
// dpkg-query -L runs only for a package whose list file cannot be read.
// With c_PathBytes the list file is read line by line as nextPath goes.
class DebPackageListerC : public QueryPackageListerC {
public:
    // Flags 0; the record is a DebPackageInfoC of type.
    explicit DebPackageListerC(const StringC& type);

    // Probes dpkg's generation and runs the listing; 0, the failure of
    // running it, or 0xE1AA0065 (recorded) for a non-zero exit code.
    ErrorT startEnum() override;
    // Refills the lister's record with the next installed package: 0,
    // 0xE1AA0068 (null) after the last, 0xE1AA0069 (recorded) before any
    // startEnum.
    ErrorT getNext(PackageInfoC*& package) override;

    // Whether the probe output (dpkg's version) names a dpkg older than
    // 1.16.2, which lacks ${binary:Package} and ${db:Status-Abbrev}; an
    // output without a version of three parts counts as current.
    static bool IsOldGeneration(UTF8MemoryStreamC& probeOutput);
    // The listing format of the flags and generation; fields counts its
    // fields.
    static StringC ListFormat(U32BitT flags, bool oldGeneration, size_t& fields);

    // The next listed path (a line beginning with '/') of the record's list
    // file; dpkg-query -L's when the file cannot be opened or fails before
    // its first path. A path that another package (or the administrator)
    // diverts is given where this package's copy lies (dpkg-divert's
    // target): the diverted path belongs to the package that diverts it.
    bool nextPath(const char*& bytes, size_t& length) override;

    StringC m_AdminDir;  // where the file lists are read

private:
    bool nextListedPath(const char*& bytes, size_t& length);

    // Opens info/<name>.list, or info/<bare name>.list for a name with an
    // architecture qualifier; false when neither opens or name cannot be
    // a file name.
    bool openListFile(const char* name, size_t length);

    enum PathSourceT { PATHS_FILE, PATHS_QUERY, PATHS_DONE };
    PathSourceT m_PathSource;
    bool m_PathHanded;  // whether the list file gave a path yet
    ListFileReaderC m_ListReader;
    std::string m_InfoBytes;  // the admin directory's info folder, with '/'
    std::string m_ListPath;
    DpkgDiversionsC m_Diversions;
    std::string m_Package;  // the bare name of the record getNext gave last
};
