// QueryPackageListerC: what the listers over a query tool's output share:
// the one record they refill, the captured listing and its record lines.
#pragma once

#include <cstddef>
#include <string>

#include "Packaging/pkglib/PackageListerC.h"
#include "Packaging/pkglib/PackageQueryC.h"

class CommandLineC;
class StringArrayC;
class PackageInfoC;
class UTF8MemoryStreamC;

class QueryPackageListerC : public PackageListerC {
public:
    // The record comes from PackageInfoC::NewPackage(type).
    explicit QueryPackageListerC(const StringC& type);
    // Deletes the listing, then the record.
    ~QueryPackageListerC() override;

    // Runs cmdLine as PackageUtilC::ExternalCommand does, its standard
    // output into out; while a listing scope lives, the output of a run
    // that ended with 0 is kept (unless keep is false) and a later call
    // with the same command line takes it instead of running the tool
    // (exit code 0).
    static ErrorT RunKept(CommandLineC& cmdLine, unsigned long& exitCode, UTF8MemoryStreamC& out,
                          bool keep = true);
    // The key a command line's output is kept under.
    static std::string KeyOf(CommandLineC& cmdLine);

    // Walks the record's file list (getFileList, which may run the tool):
    // the UTF-8 bytes of each path.
    bool nextPath(const char*& bytes, size_t& length) override;

    size_t m_TagCount;                // fields of a record line
    PackageInfoC* m_PkgInfo;          // owned
    UTF8MemoryStreamC* m_ListOutput;  // owned; null before startEnum

protected:
    // Runs the listing into a fresh m_ListOutput, rewound: 0, the failure
    // of running it, or 0xE1AA0065 (recorded) for a non-zero exit code; on
    // a failure the listing is left empty.
    // The output is kept as RunKept keeps it.
    ErrorT runListing(CommandLineC& cmdLine, bool keep = true);
    // Clears the record and cuts the next line that splits into m_TagCount
    // fields and that accept (when not null) takes: 0, 0xE1AA0068 at the end, 0xE1AA0069
    // (recorded) before any listing.
    ErrorT nextRecordLine(PackageQueryC::FieldsC& fields,
                          bool (*accept)(const PackageQueryC::FieldsC&));
    // Starts the walk of QueryPackageListerC::nextPath over the record
    // getNext gives out.
    void startPaths();

private:
    const StringArrayC* m_Paths;  // the list walked; null before its first path
    size_t m_NextPath;
    bool m_PathsDone;
    std::string m_PathBytes;  // the path handed out last
};
