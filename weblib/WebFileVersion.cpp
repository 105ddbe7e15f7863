// Version comparison of file entries: the built-in methods, versioning
// libraries and the audit of the outcome in the log.
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/file/DynLoadC.h"
#include "common/string/api/Sys8C.h"
#include "loglib/log_LogManagerC.h"
#include "weblib/WebErrors.h"
#include "weblib/WebFileC.h"
#include "weblib/WebKeywords.h"
#include "weblib/WebText.h"

namespace {

using webtext::OrEmpty;

// The code carries two numbers: bits 16 to 27 are the message set and the low 16 bits the message,
// so 0x00120034 gives set 0x12 and message 0x34.
void LogMessage(uint32_t p_nCode, ...) {
    const char* record = c_webMessages.Record(p_nCode);
    va_list args;
    va_start(args, p_nCode);
    log_LogManagerC::Instance().LogVA('G', 2, static_cast<SxlLogMsgCatSetNum>((p_nCode >> 16) & 0xFFF),
                                      static_cast<SxlLogMsgCatMsgNum>(p_nCode & 0xFFFF), record,
                                      args);
    va_end(args);
}

// Only a proven difference yields p_eDiffer; digests that could not be compared count as
// identical, so a missing digest alone does not report a change.
SxVersionComparisonT ByDigest(WebFileC::MD5ComparisonResultT p_eMD5, SxVersionComparisonT p_eDiffer) {
    return p_eMD5 == WebFileC::MD5_DIFFERENT ? p_eDiffer : SX_VER_IDENTICAL;
}

// Why the library file may not be loaded, or "" when it may: it must be a
// regular file owned by root or the effective user and writable by nobody
// else.
std::string UnsafeLibrary(const std::string& p_Path) {
    struct stat st;
    // stat() follows symbolic links, so the type, owner and mode tested below are those of the
    // link's target.
    if (stat(p_Path.c_str(), &st) != 0) return std::string("cannot stat: ") + strerror(errno);
    if (!S_ISREG(st.st_mode)) return "not a regular file";
    if (st.st_uid != 0 && st.st_uid != geteuid()) return "not owned by root or the current user";
    // Mode 0755 passes and 0775 does not, whichever group owns the file.
    if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0) return "writable by group or others";
    return std::string();
}

// Accepts lower-case letters, digits and '_' only. Without '/' and '.', the name cannot lead out
// of the directory it is joined to; upper case fails too, so the caller lowers the name first.
bool ValidMethodName(const char* p_s) {
    if (p_s == nullptr || *p_s == '\0') return false;
    for (const char* p = p_s; *p != '\0'; ++p) {
        if (!((*p >= 'a' && *p <= 'z') || (*p >= '0' && *p <= '9') || *p == '_')) return false;
    }
    return true;
}

}  // namespace

// Leaves both numbers at 0 unless the major number can be read, and the minor at 0 when only that
// part fails: "3.10" gives 3 and 10, "2.x" gives 2 and 0. Blanks and one '+' may precede each
// number.
void WebFileC::ScanMajorMinorVersion(const char* p_sVersion, unsigned long& p_nMajor,
                                     unsigned long& p_nMinor) {
    p_nMajor = p_nMinor = 0;
    if (p_sVersion == nullptr) return;
    const char* p = p_sVersion;
    unsigned long long n = 0;
    while (webtext::IsBlank(*p)) ++p;
    if (*p == '+') ++p;
    if (!webtext::ReadUnsigned(p, ULONG_MAX, n)) return;
    p_nMajor = static_cast<unsigned long>(n);
    while (*p >= '0' && *p <= '9') ++p;
    if (*p != '.') return;
    ++p;
    while (webtext::IsBlank(*p)) ++p;
    if (*p == '+') ++p;
    if (webtext::ReadUnsigned(p, ULONG_MAX, n)) p_nMinor = static_cast<unsigned long>(n);
}

SxVersionComparisonT WebFileC::CompareMajorMinorVersions(const char* p_sCached,
                                                         const char* p_sVersion,
                                                         MD5ComparisonResultT p_eMD5,
                                                         BooleanT p_bAlterable) {
    unsigned long cMajor, cMinor, vMajor, vMinor;
    ScanMajorMinorVersion(p_sCached, cMajor, cMinor);
    ScanMajorMinorVersion(p_sVersion, vMajor, vMinor);
    const bool cZero = cMajor == 0 && cMinor == 0;
    const bool vZero = vMajor == 0 && vMinor == 0;
    const bool equal = cMajor == vMajor && cMinor == vMinor;
    if (!cZero && !vZero && !equal) {
        if (vMajor != cMajor) return vMajor > cMajor ? SX_VER_UPGRADE : SX_VER_DOWNGRADE;
        return vMinor > cMinor ? SX_VER_COMPATIBLE : SX_VER_DOWNGRADE;
    }
    // Equal versions of an alterable file match whatever the digest says, since its content may
    // have changed locally; otherwise a differing digest under the same version still means
    // UPGRADE.
    if (p_bAlterable && equal && !vZero) return SX_VER_IDENTICAL;
    return ByDigest(p_eMD5, SX_VER_UPGRADE);
}

// Versions here are plain texts without an order, so the outcome is never an upgrade or a
// downgrade, and "1.0" differs from "1.00". With one version missing the digest decides, except
// that an alterable entry without its own version counts as identical.
SxVersionComparisonT WebFileC::CompareFreeFormVersions(const char* p_sCached,
                                                       const char* p_sVersion,
                                                       MD5ComparisonResultT p_eMD5,
                                                       BooleanT p_bAlterable) {
    if (p_sCached != nullptr && p_sVersion != nullptr) {
        if (strcmp(p_sCached, p_sVersion) != 0) return SX_VER_DIFFERENT;
        if (p_bAlterable) return SX_VER_IDENTICAL;
        return ByDigest(p_eMD5, SX_VER_DIFFERENT);
    }
    if (p_bAlterable && p_sVersion == nullptr) return SX_VER_IDENTICAL;
    return ByDigest(p_eMD5, SX_VER_DIFFERENT);
}

SxVersionComparisonT WebFileC::CompareWinPEVersions(const char*, const char*, const char*,
                                                    MD5ComparisonResultT, BooleanT) {
    return SX_VER_ERROR;
}

SxVersionComparisonT WebFileC::CompareByLibrary(char* p_sMethod, const char* p_sCached,
                                                MD5ComparisonResultT p_eMD5, bool p_bAlterable) {
    const char* base = getenv("VYRBASE");
    if (base == nullptr) return SX_VER_ERROR;
    // This lowers the tag's own value in place, so the entry keeps the lower-case method name
    // afterwards.
    for (char* p = p_sMethod; *p != '\0'; ++p) *p = static_cast<char>(tolower(*p));
    // The method names a library file: only a plain name under an absolute
    // base directory, and only a file nobody else can have replaced.
    std::string refusal;
    std::string path;
    if (!ValidMethodName(p_sMethod)) {
        refusal = "not a valid versioning method name";
    } else if (base[0] != '/') {
        refusal = "VYRBASE is not an absolute directory";
    } else {
        path = webtext::JoinPath(webtext::JoinPath(base, "system").c_str(), p_sMethod);
        // The file checked carries the default library suffix, while DynLoadC below receives the
        // path without it: method "abc" is checked as system/abc plus the suffix under the base
        // directory.
        refusal = UnsafeLibrary(path + webtext::OrEmpty(Sys8C(DynLoadC::DefaultSuffix).value()));
    }
    if (!refusal.empty()) {
        WebReport(c_errWebNoVersionLib, p_sMethod, refusal.c_str());
        return SX_VER_ERROR;
    }
    DynLoadC lib(StringC(path.c_str(), StringC::CC_SYS8), 1);
    if (!lib.Connected()) {
        WebReport(c_errWebNoVersionLib, p_sMethod, DynLoadC::LastError());
        return SX_VER_ERROR;
    }
    SxCompareVersionFPT compare =
        reinterpret_cast<SxCompareVersionFPT>(lib.AddressOfProcedure("SxCompareVersion"));
    if (compare == nullptr) {
        WebReport(c_errWebNoVersionSymbol, "SxCompareVersion", p_sMethod, DynLoadC::LastError());
        return SX_VER_ERROR;
    }
    // The call must come before Disconnect, because the function's code belongs to the loaded
    // library.
    const int answer = compare(FullName(), p_sCached, Version());
    lib.Disconnect();
    // Only answers 1 to 4 are taken as they are. For 0, 5 or any other number the digest decides:
    // a differing one gives UPGRADE unless the file is alterable, and everything else gives
    // IDENTICAL.
    if (answer >= 1 && answer <= 4) return static_cast<SxVersionComparisonT>(answer);
    return !p_bAlterable && p_eMD5 == MD5_DIFFERENT ? SX_VER_UPGRADE : SX_VER_IDENTICAL;
}

// Picks the comparison from the entry's tags, not the cached entry's, and passes the outcome
// through Audit so that each result is logged. A null p_pCached is allowed and means no cached
// version; a cached entry of another name is an error and is not compared.
SxVersionComparisonT WebFileC::SameVersion(const WebFileC* p_pCached) {
    const char* cachedName =
        p_pCached != nullptr && p_pCached->Name() != nullptr ? p_pCached->Name() : Name();
    const char* cachedVersion = p_pCached != nullptr ? p_pCached->Version() : nullptr;
    LogMessage(c_msgWebCompareVersion, OrEmpty(Name()), OrEmpty(Version()), OrEmpty(cachedName),
               OrEmpty(cachedVersion));
    SxVersionComparisonT result;
    if (p_pCached != nullptr && !SameName(p_pCached)) {
        result = SX_VER_ERROR;
    } else {
        const MD5ComparisonResultT md5 = CompareMD5(p_pCached);
        const bool alterable = FindTag(MRL_TAG_ALTERABLE) != nullptr;
        const char* action = GetTag(MRL_TAG_ACTION);
        WebTagT* method = FindTag(MRL_TAG_VERSIONMETHOD);
        const char* methodName = method != nullptr ? method->val : nullptr;
        // A remote entry with one of these actions is an upgrade whatever the versions and digests
        // say, so this test must precede the choice of method.
        if (IsRemote() && (webtext::IEqual(action, MRL_VAL_MRLINSTALL) ||
                           webtext::IEqual(action, MRL_VAL_MRLEXECUTE))) {
            result = SX_VER_UPGRADE;
        } else if (methodName == nullptr || webtext::IEqual(methodName, MRL_VAL_MIRELTA) ||
                   webtext::IEqual(methodName, MRL_VAL_SARNIX)) {
            result = CompareMajorMinorVersions(cachedVersion, Version(), md5, alterable);
        } else if (webtext::IEqual(methodName, MRL_VAL_FREEFORM)) {
            result = CompareFreeFormVersions(cachedVersion, Version(), md5, alterable);
        } else if (webtext::IEqual(methodName, "WinPE")) {
            result = CompareWinPEVersions(FullName(), cachedVersion, Version(), md5, alterable);
        } else {
            result = CompareByLibrary(method->val, cachedVersion, md5, alterable);
        }
    }
    return Audit(result, p_pCached);
}

// Logs one message for the outcome and returns it unchanged, which lets SameVersion end with this
// call. SX_VER_ERROR falls to the default branch.
SxVersionComparisonT WebFileC::Audit(SxVersionComparisonT p_eResult,
                                     const WebFileC* p_pCached) const {
    const char* mine = OrEmpty(Version());
    const char* theirs = OrEmpty(p_pCached != nullptr ? p_pCached->Version() : nullptr);
    switch (p_eResult) {
        case SX_VER_IDENTICAL: LogMessage(c_msgWebVersionSame); break;
        case SX_VER_COMPATIBLE: LogMessage(c_msgWebVersionCompatible); break;
        case SX_VER_UPGRADE: LogMessage(c_msgWebVersionNewer, mine, theirs); break;
        case SX_VER_DOWNGRADE: LogMessage(c_msgWebVersionOlder, mine, theirs); break;
        case SX_VER_DIFFERENT: LogMessage(c_msgWebVersionDifferent); break;
        default: LogMessage(c_msgWebVersionNoCompare); break;
    }
    return p_eResult;
}
