#include "Packaging/pkglib/QueryPackageListerC.h"

#include "Packaging/pkglib/PackageInfoC.h"
#include "Packaging/pkglib/PackageListingCacheC.h"
#include "Packaging/pkglib/PackageUtilC.h"
#include "Packaging/pkglib/PkgErrors.h"
#include "Packaging/pkglib/UTF8MemoryStreamC.h"
#include "common/cmnlib/assert.h"
#include "common/process/CommandLineC.h"
#include "common/string/api/StringArrayC.h"
#include "common/string/api/UTF8C.h"

QueryPackageListerC::QueryPackageListerC(const StringC& type)
    : PackageListerC(type),
      m_TagCount(0),
      m_PkgInfo(PackageInfoC::NewPackage(type)),
      m_ListOutput(nullptr),
      m_Paths(nullptr),
      m_NextPath(0),
      m_PathsDone(true) {}

QueryPackageListerC::~QueryPackageListerC() {
    delete m_ListOutput;
    delete m_PkgInfo;
}

std::string QueryPackageListerC::KeyOf(CommandLineC& cmdLine) {
    const UTF8C text(cmdLine.ToString(CommandLineC::Default));
    return std::string(reinterpret_cast<const char*>(text.value()), text.bytes());
}

ErrorT QueryPackageListerC::RunKept(CommandLineC& cmdLine, unsigned long& exitCode,
                                    UTF8MemoryStreamC& out, bool keep) {
    const bool active = PackageListingCacheC::IsActive();
    const std::string key = active ? KeyOf(cmdLine) : std::string();
    if (active && PackageListingCacheC::Find(key, out)) {
        exitCode = 0;
        return 0;
    }
    const ErrorT result = PackageUtilC::ExternalCommand(cmdLine, exitCode, &out, nullptr);
    if (active && keep && result == 0 && exitCode == 0) {
        size_t length = 0;
        const U8BitT* bytes = out.getBuffer(&length);
        PackageListingCacheC::Keep(key, reinterpret_cast<const char*>(bytes), length);
    }
    return result;
}

ErrorT QueryPackageListerC::runListing(CommandLineC& cmdLine, bool keep) {
    delete m_ListOutput;
    m_ListOutput = new UTF8MemoryStreamC;
    unsigned long exitCode = 0;
    const ErrorT result = RunKept(cmdLine, exitCode, *m_ListOutput, keep);
    (void)m_ListOutput->seek(0, FROM_BEGINNING);
    if (failed(result)) {
        (void)m_ListOutput->setLength(0);
        return result;
    }
    if (exitCode != 0) {
        (void)m_ListOutput->setLength(0);
        ArgListC args;
        args << cmdLine.ToString(CommandLineC::Default) << static_cast<int>(exitCode);
        return PkgError(c_errPkgQueryFailed, args);
    }
    return 0;
}

ErrorT QueryPackageListerC::nextRecordLine(PackageQueryC::FieldsC& fields,
                                           bool (*accept)(const PackageQueryC::FieldsC&)) {
    CMN_ASSERT_MSG(m_PkgInfo != nullptr, "m_PkgInfo");
    m_PkgInfo->clearInfo();
    if (m_ListOutput == nullptr) {
        return PkgError(c_errPkgNoList);
    }
    const char* line = nullptr;
    size_t length = 0;
    while (m_ListOutput->readLineBytes(line, length)) {
        fields.cut(line, length, PackageQueryC::c_FieldSeparator);
        if (fields.size() == m_TagCount && (accept == nullptr || accept(fields))) {
            return 0;
        }
    }
    return c_errPkgListEnd;
}

void QueryPackageListerC::startPaths() {
    m_Paths = nullptr;
    m_NextPath = 0;
    m_PathsDone = false;
}

bool QueryPackageListerC::nextPath(const char*& bytes, size_t& length) {
    if (!m_PathsDone && m_Paths == nullptr &&
        (m_PkgInfo->getFileList(m_Paths) != 0 || m_Paths == nullptr)) {
        m_PathsDone = true;
    }
    if (m_PathsDone || m_NextPath >= m_Paths->size()) {
        m_PathsDone = true;
        return false;
    }
    const UTF8C text((*m_Paths)[m_NextPath++]);
    m_PathBytes.assign(reinterpret_cast<const char*>(text.value()), text.bytes());
    bytes = m_PathBytes.data();
    length = m_PathBytes.size();
    return true;
}
