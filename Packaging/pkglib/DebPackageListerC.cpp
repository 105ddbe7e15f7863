/*
 * Lists the installed packages from a single dpkg-query listing, refilling one record for each.
 * startEnum picks field names to suit dpkg's version, notes where the info files lie, loads the
 * diversions and runs the listing. getNext passes over rows that are not installed, fills the
 * record and prepares the source of its paths, which nextPath then hands out one at a time with
 * diverted ones replaced. startEnum must come first, and a record's paths must be taken before the
 * next getNext, which closes its list file.
 */
#include "Packaging/pkglib/DebPackageListerC.h"

#include <algorithm>
#include <string>

#include "Packaging/pkglib/DebPackageInfoC.h"
#include "Packaging/pkglib/PackageListingCacheC.h"
#include "Packaging/pkglib/PackageQueryC.h"
#include "Packaging/pkglib/PackageUtilC.h"
#include "Packaging/pkglib/PkgErrors.h"
#include "Packaging/pkglib/UTF8MemoryStreamC.h"
#include "common/cmnlib/assert.h"
#include "common/file/FileNameC.h"
#include "common/process/CommandLineC.h"
#include "common/string/api/Sys8C.h"

namespace {

// Field positions of a listing line.
enum { c_Status = 0, c_Name, c_Version, c_Arch, c_Maintainer, c_Size, c_MD5, c_Description };

StringC ascii(const char* s) { return StringC(s, StringC::CC_ASCII); }

CommandLineC dpkgQuery() {
    return CommandLineC(PackageUtilC::DebCommandLine(StringC()), CommandLineC::Literal);
}

}  // namespace

// With PATHS_DONE nextPath answers false until getNext has prepared a source.
DebPackageListerC::DebPackageListerC(const StringC& type)
    : QueryPackageListerC(type), m_PathSource(PATHS_DONE), m_PathHanded(false) {}

bool DebPackageListerC::IsOldGeneration(UTF8MemoryStreamC& probeOutput) {
    const char* line = nullptr;
    size_t length = 0;
    while (probeOutput.readLineBytes(line, length)) {
        // The version is the line's first word that begins with a digit:
        // "1.21.22", or "... program version 1.21.22 (amd64).".
        size_t start = 0;
        // A digit counts only at the start of a word, so the 64 in "(amd64)" is never taken for
        // the version. A line without such a word leaves start at length, yields too few parts and
        // is skipped.
        while (start < length && !(line[start] >= '0' && line[start] <= '9' &&
                                   (start == 0 || line[start - 1] == ' '))) {
            ++start;
        }
        size_t end = start;
        while (end < length && line[end] != ' ') {
            ++end;
        }
        PackageQueryC::FieldsC parts(line + start, end - start, '.');
        if (parts.size() < 3) {
            continue;
        }
        long number[3];
        for (size_t i = 0; i < 3; ++i) {
            number[i] = PackageQueryC::LeadingNumber(parts.raw(i).m_Bytes, parts.raw(i).m_Length);
        }
        // The parts are compared as numbers, the first that differs from 1.16 deciding. 1.15.8 is
        // old because 15 < 16, and 1.21.22 is current because 21 is not. 1.16.1 is old, while
        // 1.16.10 is current, which a comparison as text would get wrong.
        if (number[0] != 1) {
            return number[0] < 1;
        }
        if (number[1] != 16) {
            return number[1] < 16;
        }
        return number[2] < 2;
    }
    return false;
}

// The order of the fields must match the enum above, since getNext picks them by position. The
// first four are always there; the property fields bring the count to eight.
StringC DebPackageListerC::ListFormat(U32BitT flags, bool oldGeneration, size_t& fields) {
    const char sep = PackageQueryC::c_FieldSeparator;
    std::string format = oldGeneration ? "${Status}" : "${db:Status-Abbrev}";
    format += sep;
    format += oldGeneration ? "${Package}" : "${binary:Package}";
    format += sep;
    format += "${Version}";
    format += sep;
    format += "${Architecture}";
    fields = 4;
    if ((flags & c_Properties) != 0) {
        format += sep;
        format += "${Maintainer}";
        format += sep;
        format += "${Installed-Size}";
        format += sep;
        format += "${MD5sum}";
        format += sep;
        format += oldGeneration ? "${Description}" : "${binary:Summary}";
        fields = 8;
    }
    format += "\\n";
    return StringC(format.data(), format.size(), StringC::CC_ASCII);
}

ErrorT DebPackageListerC::startEnum() {
    CMN_ASSERT_MSG(m_PkgInfo != nullptr, "m_PkgInfo");
    // dpkg-query is part of dpkg and prints dpkg's version; asking it so
    // spares a second read of the package database (the listing's).
    CommandLineC probe = dpkgQuery();
    probe.AddArg(ascii("--version"));
    UTF8MemoryStreamC probeOutput;
    unsigned long exitCode = 0;
    // The output is rewound so that it can be read from its start. A failed probe does not stop
    // the listing; the current field names are used when no version is found.
    if (succeeded(RunKept(probe, exitCode, probeOutput))) {
        (void)probeOutput.seek(0, FROM_BEGINNING);
    }
    const bool old = IsOldGeneration(probeOutput);

    // Within a run the listing holds every field, so that the database
    // build and the package step share it.
    const U32BitT fields = PackageListingCacheC::IsActive() ? (m_Flags | c_Properties) : m_Flags;
    CommandLineC cmd = dpkgQuery();
    cmd.AddArg(ascii("-f"));
    // Also sets m_TagCount to the number of fields in the format, so it has to come before
    // runListing.
    cmd.AddArg(ListFormat(fields, old, m_TagCount));
    cmd.AddArg(ascii("-W"));
    m_AdminDir = DebPackageInfoC::AdminDirectory();
    m_InfoBytes = Sys8C(FileNameC(m_AdminDir, ascii("info")).getPath()).value();
    // The slash is added once here, so openListFile only has to append the file name.
    m_InfoBytes += '/';
    m_Diversions.Load(std::string(Sys8C(FileNameC(m_AdminDir, ascii("diversions")).getPath()).value()));
    return runListing(cmd);
}

ErrorT DebPackageListerC::getNext(PackageInfoC*& package) {
    package = nullptr;
    // The previous record's paths are ended before looking for a row, so after the last package
    // nextPath cannot go on with an old list.
    m_ListReader.close();
    m_PathSource = PATHS_DONE;
    PackageQueryC::FieldsC fields;
    const ErrorT found = nextRecordLine(fields, [](const PackageQueryC::FieldsC& f) {
        return DebPackageInfoC::IsInstalledStatus(f.raw(c_Status).m_Bytes, f.raw(c_Status).m_Length);
    });
    if (found != 0) {
        return found;
    }
    m_PkgInfo->setName(fields.text(c_Name));
    // dpkg's version stays whole: no epoch or revision split off.
    m_PkgInfo->setVersion(PackageVersionC(StringC(), fields.text(c_Version), StringC()));
    m_PkgInfo->setArch(fields.text(c_Arch));
    // Tests the caller's flags and not the number of fields, because during a run the rows may
    // hold properties that were not asked for.
    if ((m_Flags & c_Properties) != 0) {
        m_PkgInfo->setProperty(ascii("Maintainer"), fields.text(c_Maintainer));
        m_PkgInfo->setProperty(PackageInfoC::c_sSize, fields.text(c_Size));
        if (fields.raw(c_MD5).m_Length > 0) {
            m_PkgInfo->setProperty(PackageInfoC::c_sMD5, fields.text(c_MD5));
        }
        m_PkgInfo->setProperty(ascii("Description"), fields.text(c_Description));
    }
    // Both flags are needed to leave the paths to nextPath; with c_FileLists alone the whole list
    // is put into the record now.
    if ((m_Flags & (c_FileLists | c_PathBytes)) == (c_FileLists | c_PathBytes)) {
        startPaths();
        const PackageQueryC::FieldT& name = fields.raw(c_Name);
        m_Package.assign(name.m_Bytes, name.m_Length);
        // "libc6:amd64" becomes "libc6". Without a colon find gives npos, with which erase would
        // throw; min turns it into the size, so nothing is erased.
        m_Package.erase(std::min(m_Package.find(':'), m_Package.size()));
        m_PathSource = openListFile(name.m_Bytes, name.m_Length) ? PATHS_FILE : PATHS_QUERY;
        m_PathHanded = false;
    } else if ((m_Flags & c_FileLists) != 0) {
        DebPackageInfoC* record = static_cast<DebPackageInfoC*>(m_PkgInfo);
        // The command is the fallback for a list file that cannot be read. Its result is dropped,
        // so a package whose files cannot be listed is still returned.
        if (!record->readFileListFile(m_AdminDir)) {
            const StringArrayC* files = nullptr;
            (void)record->getFileList(files);
        }
    }
    package = m_PkgInfo;
    return 0;
}

bool DebPackageListerC::openListFile(const char* name, size_t length) {
    const std::string plain(name, length);
    // The same rule as isPlainName in DebPackageInfoC.cpp, applied to the raw bytes; a refused
    // name leads getNext to PATHS_QUERY.
    if (plain.empty() || plain.find('/') != std::string::npos || plain.find("..") != std::string::npos) {
        return false;
    }
    m_ListPath.assign(m_InfoBytes).append(plain).append(".list");
    if (m_ListReader.open(m_ListPath.c_str())) return true;
    const size_t colon = plain.find(':');
    if (colon == 0 || colon == std::string::npos) return false;
    m_ListPath.assign(m_InfoBytes).append(plain, 0, colon).append(".list");
    return m_ListReader.open(m_ListPath.c_str());
}

bool DebPackageListerC::nextPath(const char*& bytes, size_t& length) {
    if (!nextListedPath(bytes, length)) return false;
    // Applies to paths from either source. After a replacement bytes points into the string
    // DivertedPath returned and no longer into the line just read.
    const std::string* lies = m_Diversions.DivertedPath(bytes, length, m_Package);
    if (lies != nullptr) {
        bytes = lies->data();
        length = lies->size();
    }
    return true;
}

bool DebPackageListerC::nextListedPath(const char*& bytes, size_t& length) {
    if (m_PathSource == PATHS_FILE) {
        while (m_ListReader.nextLine(bytes, length)) {
            if (length > 0 && bytes[0] == '/') {
                m_PathHanded = true;
                return true;
            }
        }
        // Only a failure before the first path switches to the query; later on, dpkg-query -L
        // would start again and repeat paths already given. A file that ends normally is done,
        // even when it held no path.
        const bool unread = m_ListReader.failed() && !m_PathHanded;
        m_ListReader.close();
        m_PathSource = unread ? PATHS_QUERY : PATHS_DONE;
    }
    // After a switch above, the first queried path is returned by this same call, so the caller
    // does not notice the change of source.
    return m_PathSource == PATHS_QUERY && QueryPackageListerC::nextPath(bytes, length);
}
