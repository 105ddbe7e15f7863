// The package operations of a store: adding, preparing, committing,
// recording and removing packages, each (but the preparation) one lock
// cycle.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <set>

#include "common/cmnlib/CmnPath.h"
#include "common/cmnlib/CmnTempName.h"
#include "common/cmnlib/ReplaceFile.h"
#include "common/cmnlib/assert.h"
#include "common/file/FileNameC.h"
#include "common/file/FileServiceI.h"
#include "common/file/RemoveLeftovers.h"
#include "common/file/RemoveTree.h"
#include "common/string/api/ArgListC.h"
#include "envlib/EnvPreferencesC.h"
#include "envlib/env_Conversions.h"
#include "lodlib/lod_DirEntries.h"
#include "lodlib/lod_Messages.h"
#include "lodlib/lod_PkgCacheC.h"
#include "lodlib/lod_PkgXmlDocC.h"
#include "lodlib/lod_Text.h"
#include "lodlib/lod_XmlPkgC.h"
#include "osdlib/osd_DocumentI.h"
#include "sxklib/SXContextC.h"

namespace {

StringC ascii(const char* s) { return StringC(s, StringC::CC_ASCII); }

StringC boolText(BooleanT value) { return ascii(value ? "True" : "False"); }

bool isBase() { return (SXContextC::Current().GetStateFlags() & SXContextC::s_StateBase) != 0; }

// The names of the files (not directories) directly in dir, sorted.
std::vector<std::string> filesIn(const std::string& dir) {
    return lod_Entries(dir, [](const std::string&, const struct stat& st) { return !S_ISDIR(st.st_mode); });
}

bool startsWith(const std::string& name, const std::string& prefix) {
    return name.compare(0, prefix.size(), prefix) == 0;
}

// The name with its leading prefix replaced.
std::string withPrefix(const std::string& name, const std::string& from, const std::string& to) {
    return to + name.substr(from.size());
}

// The file that names the new committed set while a finalisation runs.
const char c_sFinalizeList[] = "finalize.lst";

std::set<std::string> readList(const std::string& path) {
    std::set<std::string> names;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty()) names.insert(line);
    }
    return names;
}

// Written whole through a temporary beside its place (ReplaceFile.h).
bool writeList(const std::string& path, const std::set<std::string>& names) {
    std::string text;
    for (const std::string& name : names) text += name + "\n";
    std::string temp;
    const int out = ReplaceFileOpen(path.c_str(), temp);
    if (out < 0) return false;
    if (!ReplaceFileWriteAll(out, text.data(), text.size())) {
        close(out);
        (void)unlink(temp.c_str());
        return false;
    }
    return ReplaceFileCommit(out, temp, path.c_str(), ReplaceFileCreateMode(0644)) == 0;
}

// The list's temporaries that a stopped finalisation left in dir, and the
// list's fixed temporary of earlier versions. Removed under the map lock,
// under which alone the list is written.
void removeListLeftovers(const std::string& dir) {
    const std::string former = std::string(c_sFinalizeList) + ".new";
    std::vector<std::string> removed;
    (void)RemoveLeftovers(
        dir, [&](const std::string& p_Entry) { return CmnIsTempNameOf(p_Entry, c_sFinalizeList) || p_Entry == former; },
        removed);
}

}  // namespace

long lod_PkgCacheC::FindRecord(const StringC& p_sAppName) const {
    for (size_t i = 0; m_pPkgXmlDoc != nullptr && i < m_pPkgXmlDoc->size(); ++i) {
        if ((*m_pPkgXmlDoc)[i]->m_sName.equalCI(p_sAppName)) return static_cast<long>(i);
    }
    return -1;
}

BooleanT lod_PkgCacheC::FindAppInMapFile(StringC p_sAppName, StringC& p_rsDirName) {
    CMN_ASSERT_MSG(m_bLocked && m_pPkgXmlDoc, "m_bLocked && m_pPkgXmlDoc");
    p_rsDirName = StringC();
    const long at = FindRecord(p_sAppName);
    if (at >= 0) p_rsDirName = (*m_pPkgXmlDoc)[static_cast<size_t>(at)]->m_sDirectory;
    return 1;
}

std::vector<long> lod_PkgCacheC::RecordedNumbers() const {
    std::vector<long> numbers;
    for (size_t i = 0; m_pPkgXmlDoc != nullptr && i < m_pPkgXmlDoc->size(); ++i) {
        const long number = DirectoryNumber((*m_pPkgXmlDoc)[i]->m_sDirectory);
        if (number != 0) numbers.push_back(number);
    }
    return numbers;
}

BooleanT lod_PkgCacheC::AddMapFileEntry(StringC p_sAppName, StringC p_sCatName, StringC& p_rsDirName) {
    CMN_ASSERT_MSG(m_bLocked && m_pPkgXmlDoc, "m_bLocked && m_pPkgXmlDoc");
    p_rsDirName = StringC();
    // Only records naming a usable directory take part in the numbering.
    std::vector<long> numbers = RecordedNumbers();
    std::sort(numbers.begin(), numbers.end());
    long last = 0;
    size_t i = 0;
    for (; i < numbers.size(); ++i) {
        if (last + 1 < numbers[i]) break;
        last = numbers[i];
    }
    if (last + 1 > 2147483646L) return 0;
    char dir[32];
    snprintf(dir, sizeof dir, "pkg%05ld", last + 1);
    p_rsDirName = ascii(dir);
    // Where the walk stopped: in a map ordered by number this keeps the order.
    const size_t position = std::min(i, m_pPkgXmlDoc->size());
    lod_XmlPkgC* record = new lod_XmlPkgC(nullptr, nullptr, 0);
    record->m_sName = p_sAppName;
    record->m_sDirectory = p_rsDirName;
    if (!p_sCatName.equalCI(p_sAppName)) record->m_sCatalogName = p_sCatName;
    (void)m_pPkgXmlDoc->addChild(position, record);
    m_bModified = 1;
    return 1;
}

StringC lod_PkgCacheC::GetDirectoryName(StringC p_sAppName, StringC p_sCatName) {
    CMN_ASSERT_MSG(m_bLocked, "m_bLocked");
    StringC dir;
    (void)FindAppInMapFile(p_sAppName, dir);
    if (dir.isEmpty() && !AddMapFileEntry(p_sAppName, p_sCatName, dir)) return StringC();
    // A record whose Directory is no package directory stays as it is.
    if (DirectoryNumber(dir) == 0) return StringC();
    const std::string path = CacheDirBytes() + "/" + lod_Utf8(dir);
    struct stat st;
    if (mkdir(path.c_str(), 0777) != 0 && errno != EEXIST) return StringC();
    if (lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return StringC();
    return dir;
}

void lod_PkgCacheC::CleanDirectory(const FileNameC* p_pPkgDir, StringC p_sPrefix) {
    const std::string dir = lod_Utf8(p_pPkgDir->getPath());
    const std::string prefix = lod_Utf8(p_sPrefix);
    for (const std::string& name : filesIn(dir)) {
        if (startsWith(name, prefix)) (void)unlink((dir + "/" + name).c_str());
    }
}

BooleanT lod_PkgCacheC::SaveDescription(const osd_DocumentI* p_poDoc, const std::string& p_sDir,
                                        const std::string& p_sPrefix) {
    const std::string file = p_sDir + "/" + p_sPrefix + "osd";
    switch (p_poDoc->SaveToFile(file.c_str())) {
        case OSD_DOC_PERSIST_SUCCESS:
            return 1;
        case OSD_DOC_PERSIST_DIR_NOT_EXIST: {
            const StringC last = lod_Text(CmnPathBase(p_sDir));
            lod_Report(m_poError, c_msgPkgDirMissing, ArgListC() << last);
            return 0;
        }
        default: {
            const StringC shown = lod_Text(file);
            lod_Report(m_poError, c_msgNoWritePermission, ArgListC() << shown);
            return 0;
        }
    }
}

BooleanT lod_PkgCacheC::AddPackage(const osd_DocumentI* p_poPackage, lod_CachedPackageC& p_roAddedPkg) {
    CMN_ASSERT_MSG(!m_bLocked, "!m_bLocked");
    if (m_bLocked || p_poPackage == nullptr || !ObtainMapSemaphore()) return 0;
    BooleanT result = 1;
    const char* name = nullptr;
    if (!p_poPackage->GetName(name) || name == nullptr || *name == '\0') {
        lod_Report(m_poError, c_msgNoAppName, ArgListC());
        result = 0;
    }
    const char* cat = nullptr;
    if (result && (!p_poPackage->GetCatalogName(cat) || cat == nullptr)) cat = "";
    StringC sub;
    if (result) {
        sub = GetDirectoryName(lod_Text(name), lod_Text(cat));
        result = !sub.isEmpty();
    }
    std::string dir;
    if (result) {
        Hook(c_sHookFolderMade);
        const std::string prefix = isBase() ? "basetmp." : "tmp.";
        dir = CacheDirBytes() + "/" + lod_Utf8(sub);
        const FileNameC pkgDir(lod_Text(dir));
        CleanDirectory(&pkgDir, lod_Text(prefix));
        result = SaveDescription(p_poPackage, dir, prefix);
    }
    if (result) {
        Hook(c_sHookDescriptionWritten);
        p_roAddedPkg = lod_CachedPackageC(name, dir.c_str(), m_sStore, *cat != '\0' ? cat : nullptr,
                                          StringC(), StringC(), StringC(), StringC(), StringC(), StringC(),
                                          StringC(), StringC(), StringC(), StringC(), 0, StringC(), 0, 0, 0, 0);
    }
    ReleaseMapSemaphore();
    return result && !m_bWriteFailed;
}

BooleanT lod_PkgCacheC::InitializePackage(const osd_DocumentI* p_poDoc, const lod_CachedPackageC& p_oPkg) {
    const char* pkgDir = p_oPkg.GetPkgCacheDir();
    if (pkgDir == nullptr || *pkgDir == '\0') {
        CMN_ASSERT_MSG(false, "l_pPkgDir && !l_pPkgDir->getPath().isEmpty()");
        return 0;
    }
    const std::string dir = pkgDir;
    const std::string committed = isBase() ? "base." : "pkg.";
    const std::string temporary = isBase() ? "basetmp." : "tmp.";
    const FileNameC dirName(lod_Text(dir));
    CleanDirectory(&dirName, lod_Text(temporary));
    BooleanT result = 1;
    for (const std::string& name : filesIn(dir)) {
        if (!startsWith(name, committed)) continue;
        const FileNameC from(lod_Text(dir + "/" + name));
        const FileNameC to(lod_Text(dir + "/" + withPrefix(name, committed, temporary)));
        if (failed(FileService()->copy(&from, &to, nullptr, nullptr))) {
            const StringC a = from.getPath(), b = to.getPath();
            lod_Report(m_poError, c_msgCopyFailed, ArgListC() << a << b);
            result = 0;
        }
    }
    if (p_poDoc == nullptr) {
        CMN_ASSERT_MSG(p_poDoc != nullptr, "p_poDoc != 0");
        return 0;
    }
    return SaveDescription(p_poDoc, dir, temporary) && result;
}

BooleanT lod_PkgCacheC::FinalizePackage(const lod_CachedPackageC& p_oPkg) {
    const char* pkgDir = p_oPkg.GetPkgCacheDir();
    if (pkgDir == nullptr || *pkgDir == '\0') {
        CMN_ASSERT_MSG(false, "l_pPkgDir && !l_pPkgDir->getPath().isEmpty()");
        return 0;
    }
    CMN_ASSERT_MSG(!m_bLocked, "!m_bLocked");
    if (m_bLocked || !ObtainMapSemaphore()) return 0;
    const unsigned long flags = SXContextC::Current().GetStateFlags();
    const bool base = (flags & SXContextC::s_StateBase) != 0;
    const bool stagedOnly = (flags & SXContextC::s_StateStage) != 0 && (flags & SXContextC::s_StateInstall) == 0;
    const std::string committed = base ? "base." : stagedOnly ? "stg." : "pkg.";
    const std::string temporary = base ? "basetmp." : "tmp.";
    const std::string dir = pkgDir;
    removeListLeftovers(dir);
    const std::vector<std::string> before = filesIn(dir);
    // Each new file is renamed over the old one, so that a stop part-way
    // never leaves the package without its committed files. The names of
    // the new set are noted first: a finalisation done again after a stop
    // keeps the files the stopped one had already moved.
    const std::string pending = dir + "/" + c_sFinalizeList;
    std::set<std::string> replaced = readList(pending);
    for (const std::string& name : before) {
        if (startsWith(name, temporary)) replaced.insert(withPrefix(name, temporary, committed));
    }
    (void)writeList(pending, replaced);
    BooleanT result = 1;
    for (const std::string& name : before) {
        if (!startsWith(name, temporary)) continue;
        const std::string from = dir + "/" + name, to = dir + "/" + withPrefix(name, temporary, committed);
        if (rename(from.c_str(), to.c_str()) != 0) {
            const StringC a = lod_Text(from), b = lod_Text(to);
            lod_Report(m_poError, c_msgRenameFailed, ArgListC() << a << b);
            result = 0;
            continue;
        }
        Hook(c_sHookRenamed);
    }
    // The committed files that no new file replaced belong to the old state;
    // with nothing new to commit, nothing is old.
    for (const std::string& name : before) {
        if (!replaced.empty() && startsWith(name, committed) && replaced.count(name) == 0) {
            (void)unlink((dir + "/" + name).c_str());
        }
    }
    (void)FinalizeAppCacheInfo(p_oPkg);
    if (!stagedOnly) {
        const FileNameC dirName(lod_Text(dir));
        CleanDirectory(&dirName, ascii("stg."));
    }
    ReleaseMapSemaphore();
    // Kept after a failure, for the finalisation done again.
    if (result && !m_bWriteFailed) (void)unlink(pending.c_str());
    return result && !m_bWriteFailed;
}

BooleanT lod_PkgCacheC::FinalizeAppCacheInfo(const lod_CachedPackageC& p_oPkg) {
    if (!SXContextC::Current().HasEnv()) return UpdateAppCacheInfo(p_oPkg);
    EnvPreferencesC prefs(&SXContextC::Current().GetEnv());
    auto value = [&prefs](const char* name) { return prefs.GetValue(ascii(name), 1); };
    const StringC guid = value("PolicyGuid");
    if (guid.isEmpty()) return UpdateAppCacheInfo(p_oPkg);
    lod_CachedPackageC copy(p_oPkg);
    env_FunStrToBoolC toBool;
    copy.SetPolicyName(value("PolicyName"));
    copy.SetPolicyGuid(guid);
    copy.SetPolicyVersion(value("PolicyVersion"));
    copy.SetPolicyType(value("PolicyType"));
    copy.SetPkgObjectId(value("PackageObjectId"));
    copy.SetInstallType(value("Install"));
    copy.SetExclusive(toBool(value("Exclusive"), 0));
    copy.SetSecurityPatchName(value("SecurityPatchName"));
    copy.SetRemovable(toBool(value("Removable"), 0));
    copy.SetPolicyInstalled(toBool(value("PolicyInstalled"), 0));
    return UpdateAppCacheInfo(copy);
}

BooleanT lod_PkgCacheC::UpdateAppCacheInfo(const lod_CachedPackageC& p_oPkg) {
    CMN_ASSERT_MSG(m_bLocked && m_pPkgXmlDoc, "m_bLocked && m_pPkgXmlDoc");
    const StringC name = lod_Text(p_oPkg.GetPkgName());
    const long at = FindRecord(name);
    if (at < 0) {
        lod_Log(c_msgNoPackageToFinalize, &name);
        return 0;
    }
    lod_XmlPkgC& r = *(*m_pPkgXmlDoc)[static_cast<size_t>(at)];
    r.m_sInstallDate = p_oPkg.GetInstallDateTime();
    r.m_sPolicyName = p_oPkg.GetPolicyName();
    r.m_sPolicyGuid = p_oPkg.GetPolicyGuid();
    r.m_sPolicyVersion = p_oPkg.GetPolicyVersion();
    r.m_sPolicyType = p_oPkg.GetPolicyType();
    r.m_sPackageObjectId = p_oPkg.GetPkgObjectId();
    r.m_sInstallType = p_oPkg.GetInstallType();
    r.m_sPostponedVersion = p_oPkg.GetPostponedVersion();
    r.m_sPostponePeriodStart = p_oPkg.GetPostponePeriodStart();
    r.m_sPostponePeriodEnd = p_oPkg.GetPostponePeriodEnd();
    r.m_sExclusive = boolText(p_oPkg.IsExclusive());
    r.m_sSecurityPatchName = p_oPkg.GetSecurityPatchName();
    r.m_sRemovable = boolText(p_oPkg.IsRemovable());
    r.m_sPolicyInstalled = boolText(p_oPkg.IsPolicyInstalled());
    m_bModified = 1;
    return 1;
}

BooleanT lod_PkgCacheC::UpdatePackage(const lod_CachedPackageC& p_oPkg) {
    CMN_ASSERT_MSG(!m_bLocked, "!m_bLocked");
    if (m_bLocked || !ObtainMapSemaphore()) return 0;
    const BooleanT result = UpdateAppCacheInfo(p_oPkg);
    ReleaseMapSemaphore();
    return result && !m_bWriteFailed;
}

BooleanT lod_PkgCacheC::RemoveMapFileEntry(StringC p_sAppName) {
    CMN_ASSERT_MSG(m_bLocked && m_pPkgXmlDoc, "m_bLocked && m_pPkgXmlDoc");
    const long at = FindRecord(p_sAppName);
    if (at < 0) {
        lod_Log(c_msgNoPackageToRemove, &p_sAppName);
        return 0;
    }
    delete m_pPkgXmlDoc->remove(static_cast<size_t>(at));
    m_bModified = 1;
    return 1;
}

BooleanT lod_PkgCacheC::RemovePackage(const char* p_sPackageName) {
    CMN_ASSERT_MSG(!m_bLocked, "!m_bLocked");
    if (m_bLocked) return 0;
    if (!ObtainMapSemaphore()) {
        lod_Report(m_poError, c_msgLockDenied, ArgListC());
        return 0;
    }
    const StringC name = lod_Text(p_sPackageName);
    BooleanT result = 0;
    const long at = FindRecord(name);
    // Only a real package directory of this store is ever deleted.
    const std::string dir = at >= 0 ? PackageDir((*m_pPkgXmlDoc)[static_cast<size_t>(at)]) : std::string();
    if (!dir.empty()) {
        struct stat st;
        if (lstat(dir.c_str(), &st) == 0) (void)RemoveTree(dir, true);
        Hook(c_sHookDirectoryRemoved);
        result = RemoveMapFileEntry(name);
    }
    ReleaseMapSemaphore();
    return result && !m_bWriteFailed;
}

BooleanT lod_PkgCacheC::RemovePackage(const osd_DocumentI* p_poPackage) {
    const char* name = nullptr;
    if (p_poPackage == nullptr || !p_poPackage->GetName(name) || name == nullptr || *name == '\0') {
        lod_Report(m_poError, c_msgNoAppName, ArgListC());
        return 0;
    }
    return RemovePackage(name);
}
