#include "lodlib/lod_PkgCacheC.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/cmnlib/assert.h"
#include "common/error/api/ErrBufI.h"
#include "common/error/api/ErrEntryI.h"
#include "common/error/api/ResultCodes.h"
#include "common/file/FileNameC.h"
#include "common/file/FileServiceI.h"
#include "common/semlib/SimpleSemaphoreC.h"
#include "common/string/api/ArgListC.h"
#include "common/xmlbind/XmlBindFile.h"
#include "common/xmlbind/XmlSaveFile.h"
#include "envlib/EnvPreferencesC.h"
#include "envlib/env_Conversions.h"
#include "lodlib/lod_Messages.h"
#include "lodlib/lod_PackageTypeHandlerC.h"
#include "lodlib/lod_PkgXmlDocC.h"
#include "lodlib/lod_Text.h"
#include "lodlib/lod_XmlPkgC.h"
#include "sxklib/SXContextC.h"

namespace {

StringC ascii(const char* s) { return StringC(s, StringC::CC_ASCII); }

BooleanT toBool(const StringC& text) { return env_FunStrToBoolC()(text, 0); }

// The lock's time-out in milliseconds.
unsigned long lockTimeout() {
    unsigned long seconds = lod_PkgCacheC::c_nDefaultLockSeconds;
    if (SXContextC::Current().HasEnv()) {
        EnvPreferencesC prefs(&SXContextC::Current().GetEnv());
        const std::string text = lod_Utf8(prefs.GetValue(ascii("PkgCacheLockTimeout"), true));
        char* end = nullptr;
        const unsigned long value = strtoul(text.c_str(), &end, 10);
        if (!text.empty() && end != nullptr && *end == '\0' && value <= 86400UL * 365) seconds = value;
    }
    return seconds * 1000;
}

bool isMalformed(ErrorT result) {
    const ErrorT set = result & 0xFFFF0000u;
    return set == 0xE0CD0000u || set == 0xE0CC0000u;
}

std::string hexCode(ErrorT code) {
    char text[32];
    snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(code));
    return text;
}

}  // namespace

lod_PkgCacheC::HookT lod_PkgCacheC::s_TestHook = nullptr;
const char lod_PkgCacheC::c_sHookFolderMade[] = "folder made";
const char lod_PkgCacheC::c_sHookDescriptionWritten[] = "description written";
const char lod_PkgCacheC::c_sHookRenamed[] = "renamed";
const char lod_PkgCacheC::c_sHookMapWritten[] = "map written";
const char lod_PkgCacheC::c_sHookDirectoryRemoved[] = "directory removed";

lod_PkgCacheC::lod_PkgCacheC(StringC p_sCacheDir, ngi_InformInteractionI* p_poError,
                             ngi_StringManagerI* p_poStringMgr, StringC p_sStore)
    : m_poError(p_poError),
      m_poStringMgr(p_poStringMgr),
      m_bLocked(0),
      m_pCacheDir(nullptr),
      m_pMapFile(nullptr),
      m_bIterDone(1),
      m_bModified(0),
      m_nIterCount(0),
      m_sStore(p_sStore),
      m_PkgCheSemaphore(nullptr),
      m_pPkgXmlDoc(nullptr),
      m_pXmlPkg(nullptr),
      m_bWriteFailed(0) {
    CMN_ASSERT_MSG(!p_sCacheDir.isEmpty(), "!p_sCacheDir.isEmpty()");
    m_pCacheDir = new FileNameC(p_sCacheDir);
    m_pMapFile = new FileNameC(m_pCacheDir, ascii("dir2pkg.xml"));
    m_sMapFileSemaphore = m_pMapFile->getPath().transform(ascii("/"), ascii("\\"), 1);
}

lod_PkgCacheC::~lod_PkgCacheC() {
    ReleaseMapSemaphore();
    delete m_PkgCheSemaphore;
    delete m_pCacheDir;
    delete m_pMapFile;
}

StringC lod_PkgCacheC::Location() const { return m_pCacheDir != nullptr ? m_pCacheDir->getPath() : StringC(); }

std::string lod_PkgCacheC::CacheDirBytes() const { return lod_Utf8(Location()); }

void lod_PkgCacheC::Hook(const char* p_sPoint) {
    if (s_TestHook != nullptr) s_TestHook(p_sPoint);
}

void lod_PkgCacheC::HookInsideWrite(void*) { Hook(c_sHookMapWritten); }

BooleanT lod_PkgCacheC::ObtainMapSemaphore() {
    if (m_bLocked) {
        CMN_ASSERT_MSG(!m_bLocked, "!m_bLocked");
        return 0;
    }
    ErrorT code = 0;
    if (m_PkgCheSemaphore == nullptr) {
        ErrBufI* errors = getErrBuf(2);
        const size_t before = errors != nullptr ? errors->count() : 0;
        m_PkgCheSemaphore = SimpleSemaphoreC::GetSemaphore(m_sMapFileSemaphore, 0, 1);
        // A set that could not be opened is made again at the next attempt.
        if (errors != nullptr && errors->count() > before) {
            code = errors->get(errors->count() - 1)->error();
            delete m_PkgCheSemaphore;
            m_PkgCheSemaphore = nullptr;
        }
    }
    errno = 0;
    if (m_PkgCheSemaphore == nullptr || !m_PkgCheSemaphore->ObtainResourceTimed(lockTimeout())) {
        if (code == 0) code = errnoResult(errno != 0 ? errno : ENOMEM);
        lod_LogDetail(c_msgLockDenied, nullptr,
                      "system code " + hexCode(code) + ": " + strerror(static_cast<int>(code & 0xFFFF)));
        return 0;
    }
    m_bLocked = 1;
    m_bModified = 0;
    if (!LoadMap()) {
        // Back to the unlocked state; nothing is written.
        m_bModified = 0;
        ReleaseMapSemaphore();
        return 0;
    }
    return 1;
}

BooleanT lod_PkgCacheC::LoadMap() {
    lod_PackageTypeHandlerC handler;
    XmlDocumentI* doc = nullptr;
    long line = 0, column = 0;
    const ErrorT result = XmlBindFile(m_pMapFile, &handler, 1, &doc, &line, &column);
    if (succeeded(result)) {
        m_pPkgXmlDoc = static_cast<lod_PkgXmlDocC*>(doc);
        return 1;
    }
    const std::string dir = CacheDirBytes();
    const std::string map = dir + "/dir2pkg.xml";
    const StringC dirText = Location();
    struct stat st;
    if (result == errnoResult(ENOENT) || result == errnoResult(ENOTDIR)) {
        m_pPkgXmlDoc = new lod_PkgXmlDocC(nullptr, nullptr, 0);
        m_bModified = 1;
        if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
            // Whatever stands at D that is no directory makes way for one.
            if (lstat(dir.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) (void)unlink(dir.c_str());
            const bool made = FileService()->mkdir(m_pCacheDir, 1);
            if (!made || stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
                lod_Report(m_poError, c_msgCacheDirFailed, ArgListC() << dirText);
                return 0;
            }
            return 1;
        }
        const std::string text = dir + "/dir2pkg.txt";
        if (lstat(text.c_str(), &st) == 0) {
            const StringC textPath = lod_Text(text);
            const StringC mapPath = m_pMapFile->getPath();
            lod_Log(c_msgConverting, &textPath, &mapPath);
            FileNameC old(textPath);
            ConvertToXmlFormat(&old);
            return 1;
        }
        if (RecoverPackageCache()) lod_Log(c_msgCacheCorrupted, &dirText);
        return 1;
    }
    if (isMalformed(result) && lstat(map.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
        // Kept for whoever wants to look at it; the map is rebuilt.
        if (rename(map.c_str(), (map + ".bad").c_str()) != 0) {
            lod_LogDetail(c_msgLockDenied, nullptr,
                          "system code " + hexCode(errnoResult(errno)) + ": " + strerror(errno));
            return 0;
        }
        m_pPkgXmlDoc = new lod_PkgXmlDocC(nullptr, nullptr, 0);
        m_bModified = 1;
        (void)RecoverPackageCache();
        lod_LogDetail(c_msgCacheCorrupted, &dirText,
                      "parse code " + hexCode(result) + ", line " + std::to_string(line) +
                          ", column " + std::to_string(column));
        return 1;
    }
    // Unreadable: the map and what it records stay as they are.
    lod_LogDetail(c_msgLockDenied, nullptr, "cannot read the map: " + hexCode(result));
    return 0;
}

void lod_PkgCacheC::ReleaseMapSemaphore() {
    if (!m_bLocked) return;
    m_bWriteFailed = 0;
    if (m_bModified && m_pPkgXmlDoc != nullptr) {
        const ErrorT result = XmlSaveFile(m_pMapFile, m_pPkgXmlDoc, &HookInsideWrite, nullptr);
        if (failed(result)) {
            m_bWriteFailed = 1;
            lod_Report(m_poError, c_msgMapWriteFailed, ArgListC());
        }
    }
    if (m_PkgCheSemaphore != nullptr) (void)m_PkgCheSemaphore->ReleaseResource();
    delete m_PkgCheSemaphore;
    m_PkgCheSemaphore = nullptr;
    m_bLocked = 0;
    delete m_pPkgXmlDoc;
    m_pPkgXmlDoc = nullptr;
    m_bModified = 0;
    m_pXmlPkg = nullptr;
    m_bIterDone = 1;
}

BooleanT lod_PkgCacheC::LockForIteration() {
    if (!ObtainMapSemaphore()) return 0;
    First();
    return 1;
}

void lod_PkgCacheC::Unlock() { ReleaseMapSemaphore(); }

void lod_PkgCacheC::First() {
    if (!m_bLocked || m_pPkgXmlDoc == nullptr) {
        CMN_ASSERT_MSG(m_bLocked && m_pPkgXmlDoc, "m_bLocked && m_pPkgXmlDoc");
        return;
    }
    m_bIterDone = 0;
    m_nIterCount = 0;
    Next();
}

void lod_PkgCacheC::Next() {
    if (!m_bLocked || m_pPkgXmlDoc == nullptr || m_bIterDone) {
        CMN_ASSERT_MSG(m_bLocked && m_pPkgXmlDoc && !m_bIterDone, "m_bLocked && m_pPkgXmlDoc && !m_bIterDone");
        return;
    }
    if (m_nIterCount < m_pPkgXmlDoc->size()) {
        m_pXmlPkg = (*m_pPkgXmlDoc)[m_nIterCount];
        ++m_nIterCount;
    } else {
        m_bIterDone = 1;
        m_pXmlPkg = nullptr;
    }
}

BooleanT lod_PkgCacheC::IsDone() {
    if (!m_bLocked || m_pPkgXmlDoc == nullptr) {
        CMN_ASSERT_MSG(m_bLocked && m_pPkgXmlDoc, "m_bLocked && m_pPkgXmlDoc");
        return 1;
    }
    return m_bIterDone;
}

long lod_PkgCacheC::DirectoryNumber(const StringC& p_sDirectory) {
    const std::string text = lod_Utf8(p_sDirectory);
    if (text.size() < 8 || text.compare(0, 3, "pkg") != 0) return 0;
    long long number = 0;
    for (size_t i = 3; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return 0;
        number = number * 10 + (text[i] - '0');
        if (number > 2147483646LL) return 0;
    }
    return static_cast<long>(number);
}

std::string lod_PkgCacheC::PackageDir(const lod_XmlPkgC* p_poRecord) const {
    if (p_poRecord == nullptr || DirectoryNumber(p_poRecord->m_sDirectory) == 0) return std::string();
    const std::string dir = CacheDirBytes() + "/" + lod_Utf8(p_poRecord->m_sDirectory);
    struct stat st;
    // A link or a file in its place is no package directory of this store.
    if (lstat(dir.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) return std::string();
    return dir;
}

lod_CachedPackageC lod_PkgCacheC::Current() {
    if (!m_bLocked || m_pXmlPkg == nullptr || m_bIterDone) {
        CMN_ASSERT_MSG(m_bLocked && m_pXmlPkg && !m_bIterDone, "m_bLocked && m_pXmlPkg && !m_bIterDone");
        return lod_CachedPackageC();
    }
    const lod_XmlPkgC& r = *m_pXmlPkg;
    const std::string name = lod_Utf8(r.m_sName);
    const std::string dir = PackageDir(m_pXmlPkg);
    const std::string cat = lod_Utf8(r.m_sCatalogName);
    return lod_CachedPackageC(name.c_str(), dir.empty() ? nullptr : dir.c_str(), m_sStore,
                              cat.empty() ? nullptr : cat.c_str(), r.m_sInstallDate, r.m_sPolicyName,
                              r.m_sPolicyGuid, r.m_sPolicyVersion, r.m_sPolicyType,
                              r.m_sPackageObjectId, r.m_sInstallType, r.m_sPostponedVersion,
                              r.m_sPostponePeriodStart, r.m_sPostponePeriodEnd, toBool(r.m_sExclusive),
                              r.m_sSecurityPatchName, 0, 0, toBool(r.m_sRemovable),
                              toBool(r.m_sPolicyInstalled));
}
