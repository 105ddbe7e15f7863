#include "Packaging/pkglib/RPMPackageListerC.h"

#include <cstring>
#include <string>

#include "Packaging/pkglib/PackageInfoC.h"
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

ErrorT RPMPackageListerC::startEnum() {
    CMN_ASSERT_MSG(m_PkgInfo != nullptr, "m_PkgInfo");
    CommandLineC cmd(PackageUtilC::RPMCommandLine(
                         StringC("--query --all --queryformat", StringC::CC_ASCII)),
                     CommandLineC::Default);
    cmd.AddArg(QueryFormat(m_Flags, m_TagCount));
    m_InRecord = false;
    return runListing(cmd);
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
