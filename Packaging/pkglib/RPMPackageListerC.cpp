#include "Packaging/pkglib/RPMPackageListerC.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "Packaging/pkglib/PackageInfoC.h"
#include "Packaging/pkglib/PackageListingCacheC.h"
#include "Packaging/pkglib/PackageQueryC.h"
#include "Packaging/pkglib/PackageUtilC.h"
#include "Packaging/pkglib/PkgErrors.h"
#include "Packaging/pkglib/UTF8MemoryStreamC.h"
#include "common/cmnlib/assert.h"
#include "common/process/CommandLineC.h"

const RPMTagsC RPMPackageListerC::c_Tags[] = {
    {"NAME", nullptr, true, true, false},
    {"EPOCH", nullptr, true, true, false},
    {"VERSION", nullptr, true, true, false},
    {"RELEASE", nullptr, true, true, false},
    {"ARCH", nullptr, true, true, false},
    {"INSTALLTIME", nullptr, true, true, false},
    {"VENDOR", &PackageInfoC::c_sPublisher, true, false, true},
    {"SUMMARY", &PackageInfoC::c_sSummary, true, false, false},
    {"SIZE", &PackageInfoC::c_sSize, true, false, false},
};
const size_t RPMPackageListerC::c_TagRows = sizeof c_Tags / sizeof c_Tags[0];
const char RPMPackageListerC::c_RecordEnd[] = "%%%%%%%%%%EOP";

namespace {

// Field positions of the required tags.
enum { c_Name = 0, c_Epoch, c_Version, c_Release, c_Arch, c_InstallTime };

const char c_none[] = "(none)";
const char c_noFiles[] = "(contains no files)";

}  // namespace

RPMPackageListerC::RPMPackageListerC(const StringC& type) : QueryPackageListerC(type), m_InRecord(false) {}

StringC RPMPackageListerC::QueryFormat(U32BitT flags, size_t& fields) {
    std::string format;
    fields = 0;
    for (size_t row = 0; row < c_TagRows; ++row) {
        const RPMTagsC& tag = c_Tags[row];
        if (!tag.enabled || (!tag.required && (flags & c_Properties) == 0)) {
            continue;
        }
        if (fields > 0) {
            format += PackageQueryC::c_FieldSeparator;
        }
        format += "%{";
        format += tag.tag;
        format += "}";
        ++fields;
    }
    format += "\n";
    if ((flags & c_FileLists) != 0) {
        format += "[%{FILENAMES}\n]";
    }
    // "%%" prints one percent sign.
    format += "%%%%%%%%%%%%%%%%%%%%EOP\n";
    return StringC(format.data(), format.size(), StringC::CC_UTF8);
}

CommandLineC RPMPackageListerC::ListCommand(U32BitT flags, size_t& fields) {
    CommandLineC cmd(PackageUtilC::RPMCommandLine(
                         StringC("--query --all --queryformat", StringC::CC_ASCII)),
                     CommandLineC::Default);
    cmd.AddArg(QueryFormat(flags, fields));
    return cmd;
}

std::string RPMPackageListerC::WithoutFiles(MemoryStreamC& listing, size_t fields) {
    std::string out;
    const char* line = nullptr;
    size_t length = 0;
    bool inRecord = false;
    while (UTF8MemoryStreamC::ReadLineBytes(listing, line, length)) {
        const bool end = length == sizeof c_RecordEnd - 1 && std::memcmp(line, c_RecordEnd, length) == 0;
        bool keep = end;
        if (!inRecord && !end) {
            keep = static_cast<size_t>(std::count(line, line + length, PackageQueryC::c_FieldSeparator)) + 1 ==
                   fields;
        }
        if (keep) {
            out.append(line, length);
            out += '\n';
        }
        inRecord = end ? false : (inRecord || keep);
    }
    return out;
}

ErrorT RPMPackageListerC::startEnum() {
    CMN_ASSERT_MSG(m_PkgInfo != nullptr, "m_PkgInfo");
    // Within a run the database build's listing (with file lists) holds
    // every field, and what the package step lists is kept from it.
    const bool share = PackageListingCacheC::IsActive() && (m_Flags & c_FileLists) != 0;
    CommandLineC cmd = ListCommand(share ? (m_Flags | c_Properties) : m_Flags, m_TagCount);
    m_InRecord = false;
    const ErrorT result = runListing(cmd, !share);
    if (share && result == 0) {
        size_t fields = 0;
        CommandLineC properties = ListCommand(c_Properties, fields);
        const std::string kept = WithoutFiles(*m_ListOutput, fields);
        (void)m_ListOutput->seek(0, FROM_BEGINNING);
        PackageListingCacheC::Keep(KeyOf(properties), kept.data(), kept.size());
    }
    return result;
}

bool RPMPackageListerC::nextPath(const char*& bytes, size_t& length) {
    while (m_InRecord && m_ListOutput->readLineBytes(bytes, length)) {
        if (length == sizeof c_RecordEnd - 1 && std::memcmp(bytes, c_RecordEnd, length) == 0) break;
        if (!PackageQueryC::Contains(bytes, length, c_noFiles)) return true;
    }
    m_InRecord = false;
    return false;
}

ErrorT RPMPackageListerC::getNext(PackageInfoC*& package) {
    package = nullptr;
    const char* line = nullptr;
    size_t length = 0;
    while (nextPath(line, length)) {
    }
    PackageQueryC::FieldsC fields;
    const ErrorT found = nextRecordLine(fields, nullptr);
    if (found != 0) {
        return found;
    }
    StringC epoch = fields.is(c_Epoch, c_none, true) ? StringC() : fields.text(c_Epoch);
    m_PkgInfo->setName(fields.text(c_Name));
    m_PkgInfo->setVersion(PackageVersionC(epoch, fields.text(c_Version), fields.text(c_Release)));
    m_PkgInfo->setArch(fields.text(c_Arch));
    const PackageQueryC::FieldT& time = fields.raw(c_InstallTime);
    m_PkgInfo->setInstallDate(PackageQueryC::LeadingNumber(time.m_Bytes, time.m_Length));
    if ((m_Flags & c_Properties) != 0) {
        for (size_t row = 0; row < c_TagRows && row < fields.size(); ++row) {
            const RPMTagsC& tag = c_Tags[row];
            if (tag.property == nullptr || (tag.checknone && fields.is(row, c_none, true))) {
                continue;
            }
            m_PkgInfo->setProperty(*tag.property, fields.text(row));
        }
    }
    if ((m_Flags & (c_FileLists | c_PathBytes)) == (c_FileLists | c_PathBytes)) {
        // nextPath reads the file lines.
        m_InRecord = true;
        package = m_PkgInfo;
        return 0;
    }
    const bool files = (m_Flags & c_FileLists) != 0;
    if (files) {
        m_PkgInfo->startFileList();
    }
    while (m_ListOutput->readLineBytes(line, length)) {
        if (length == sizeof c_RecordEnd - 1 && std::memcmp(line, c_RecordEnd, length) == 0) {
            break;
        }
        if (files && !PackageQueryC::Contains(line, length, c_noFiles)) {
            m_PkgInfo->addFileList(UTF8MemoryStreamC::Decode(line, length));
        }
    }
    if (files) {
        m_PkgInfo->endFileList();
    }
    package = m_PkgInfo;
    return 0;
}
