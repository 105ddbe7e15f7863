// PackageInfoC::getInstallOperation: what installing the record's version
// would take, from the installed version, count and verification.
#include "Packaging/pkglib/PackageInfoC.h"
#include "Packaging/pkglib/PkgErrors.h"
#include "loglib/log_LogManagerC.h"

namespace {

template <typename... T>
void logMessage(uint32_t code, const T&... texts) {
    log_LogManagerC::Instance().Log('G', 2, static_cast<ErrorT>(code), c_pkgMessages.Record(code), &texts...);
}

}  // namespace

PackageInfoC::OperationT PackageInfoC::getInstallOperation(unsigned char repair) {
    PackageVersionC installed;
    const StringC wanted = m_Version.asString(true);
    const ErrorT found = getInstalledVersion(installed);
    if (failed(found)) {
        logMessage(found == c_errPkgNotInstalled ? c_msgPkgNotInstalled : c_msgPkgQueryError, wanted,
                   m_Type, m_Name);
        return found == c_errPkgNotInstalled ? INSTALL : OP_FAILED;
    }
    const StringC have = installed.asString(true);
    logMessage(c_msgPkgComparing, wanted, have, m_Type, m_Name);
    int count = 0;
    if (succeeded(getInstallCount(count)) && count > 0) {
        logMessage(c_msgPkgSame);
        if (repair && verifyInstalledPackage() == VERIFY_FAILED) {
            logMessage(c_msgPkgVerifyFailed);
            return REPAIR;
        }
        return COMPATIBLE;
    }
    const int order = m_Version.compare(installed);
    if (order > 0) {
        logMessage(c_msgPkgNewer, wanted, have);
        return UPGRADE;
    }
    if (order < 0) {
        logMessage(c_msgPkgOlder, wanted, have);
        return DOWNGRADE;
    }
    return OP_FAILED;
}
