/*
 * Keeps the data of one cached package and reads its description from disk only when a caller
 * needs it. The char* texts, the image, the reader and the open document are raw pointers owned by
 * the record, so copying, assignment and destruction go through copyFrom and release. File names
 * start with a prefix taken from the current task context, so one record can mean pkg.osd, stg.osd
 * or base.osd at different moments. The title, version and property getters open the description
 * themselves and share the one document held in m_CachedDocP.
 */
#include "lodlib/lod_CachedPackageC.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "common/cmnlib/assert.h"
#include "common/file/FileNameC.h"
#include "common/file/FileServiceI.h"
#include "common/isolib/IsoDateTimeC.h"
#include "common/string/api/Sys8C.h"
#include "envlib/EnvPreferencesC.h"
#include "lodlib/lod_Messages.h"
#include "lodlib/lod_PkgHelpers.h"
#include "lodlib/lod_Text.h"
#include "ngilib/ngi_ImageC.h"
#include "ngilib/ngi_InteractionManagerI.h"
#include "ngilib/ngi_StringManagerI.h"
#include "osdlib/osd_DocumentFactoryC.h"
#include "osdlib/osd_DocumentI.h"
#include "sxklib/SXContextC.h"
#include "weblib/WebKeywords.h"

namespace {

// strdup allocates with malloc, so a text made here must go back through free, not delete.
char* copyText(const char* s) { return s != nullptr ? strdup(s) : nullptr; }

// The copy is made before the old text is freed, so s may be the field's own text, as in
// SetPkgCacheDir(GetPkgCacheDir()).
void replaceText(char*& field, const char* s) {
    char* copy = copyText(s);
    free(field);
    field = copy;
}

// The local date-time of t as YYYYMMDDThhmmss.
StringC localText(IsoDateTimeC& date) {
    // The date is passed by reference, so the caller's own object is switched to local time as
    // well.
    date.SetTimezone(IsoTimeC::Local, 0);
    StringC text;
    return succeeded(date.toString(&text, false)) ? text : StringC();
}

// stat follows links, so a link to a regular file with content counts, while a directory, a
// zero-byte file or a path that stat fails on does not.
bool nonEmptyFile(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= 1;
}

}  // namespace

const char lod_CachedPackageC::c_sPkgPrefix[] = "pkg";
const char lod_CachedPackageC::c_sStgPrefix[] = "stg";
const char lod_CachedPackageC::c_sBasePrefix[] = "base";

// The null reader makes openDocument give up before it reaches the disk. The copy constructor also
// starts from this state.
lod_CachedPackageC::lod_CachedPackageC()
    : m_poImage(nullptr),
      m_poDocFac(nullptr),
      m_CachedDocP(nullptr),
      m_sDir(nullptr),
      m_sAppName(nullptr),
      m_sCatName(nullptr),
      m_sType("Application"),
      m_sExclusive(0),
      m_bSelfUpdate(0),
      m_bSelfPatch(0),
      m_bRemovable(0),
      m_bPolicyInstalled(0) {}

lod_CachedPackageC::lod_CachedPackageC(const char* name, const char* dir, const JexStringC& store,
                                       const char* catName, StringC dateTime, StringC policyName,
                                       StringC policyGuid, StringC policyVersion, StringC policyType,
                                       StringC objectId, StringC installType,
                                       StringC postponedVersion, StringC postponeStart,
                                       StringC postponeEnd, BooleanT exclusive,
                                       StringC securityPatchName, BooleanT selfUpdate,
                                       BooleanT selfPatch, BooleanT removable,
                                       BooleanT policyInstalled)
    : m_poImage(nullptr),
      m_poDocFac(new osd_DocumentFactoryC()),
      m_CachedDocP(nullptr),
      m_sDir(copyText(dir)),
      m_sAppName(copyText(name)),
      m_sCatName(copyText(catName)),
      m_sStore(store),
      m_sDateTime(dateTime),
      m_sPolicyName(policyName),
      m_sPolicyGuid(policyGuid),
      m_sPolicyVersion(policyVersion),
      m_sPolicyType(policyType),
      m_sPkgObjectId(objectId),
      m_sInstallType(installType),
      m_sPostponedVersion(postponedVersion),
      m_sPostponePeriodStart(postponeStart),
      m_sPostponePeriodEnd(postponeEnd),
      m_sExclusive(exclusive),
      m_sSecurityPatchName(securityPatchName),
      m_bSelfUpdate(selfUpdate),
      m_bSelfPatch(selfPatch),
      m_bRemovable(removable),
      m_bPolicyInstalled(policyInstalled) {}

// Delegating first nulls the pointers. It also means that the destructor runs if copyFrom throws,
// so the parts copied by then are freed.
lod_CachedPackageC::lod_CachedPackageC(const lod_CachedPackageC& other) : lod_CachedPackageC() {
    copyFrom(other);
}

lod_CachedPackageC& lod_CachedPackageC::operator=(const lod_CachedPackageC& other) {
    // Without this test, self-assignment would free the texts and then copy from the emptied
    // record.
    if (this != &other) {
        release();
        copyFrom(other);
    }
    return *this;
}

lod_CachedPackageC::~lod_CachedPackageC() { release(); }

// The document must be closed first, because destroying it needs the reader that is deleted
// further down. The owned pointers are null afterwards, so a second call finds nothing to free and
// copyFrom can fill the record again.
void lod_CachedPackageC::release() {
    (void)CloseCacheDoc();
    free(m_sDir);
    free(m_sAppName);
    free(m_sCatName);
    m_sDir = m_sAppName = m_sCatName = nullptr;
    delete m_poImage;
    m_poImage = nullptr;
    delete m_poDocFac;
    m_poDocFac = nullptr;
}

// Overwrites the owned pointers without freeing them, so it may run only on a record that is newly
// constructed or just released.
void lod_CachedPackageC::copyFrom(const lod_CachedPackageC& other) {
    m_sAppName = copyText(other.m_sAppName);
    m_sCatName = copyText(other.m_sCatName);
    m_sDir = copyText(other.m_sDir);
    m_poImage = other.m_poImage != nullptr ? new ngi_ImageC(*other.m_poImage) : nullptr;
    m_poDocFac = other.m_poDocFac != nullptr ? new osd_DocumentFactoryC(*other.m_poDocFac) : nullptr;
    // The open document belongs to the other record, and sharing the pointer would have both
    // records destroy it. The copy opens its own on demand.
    m_CachedDocP = nullptr;
    m_sStore = other.m_sStore;
    m_sType = other.m_sType;
    // The kept path is not copied, so the new record works it out again at its next
    // GetPkgCacheFile.
    m_sCacheFile = JexStringC();
    m_sDateTime = other.m_sDateTime;
    m_sPolicyName = other.m_sPolicyName;
    m_sPolicyGuid = other.m_sPolicyGuid;
    m_sPolicyVersion = other.m_sPolicyVersion;
    m_sPolicyType = other.m_sPolicyType;
    m_sPkgObjectId = other.m_sPkgObjectId;
    m_sInstallType = other.m_sInstallType;
    m_sPostponedVersion = other.m_sPostponedVersion;
    m_sPostponePeriodStart = other.m_sPostponePeriodStart;
    m_sPostponePeriodEnd = other.m_sPostponePeriodEnd;
    m_sExclusive = other.m_sExclusive;
    m_sSecurityPatchName = other.m_sSecurityPatchName;
    m_bSelfUpdate = other.m_bSelfUpdate;
    m_bSelfPatch = other.m_bSelfPatch;
    m_bRemovable = other.m_bRemovable;
    m_bPolicyInstalled = other.m_bPolicyInstalled;
}

// The flag is worked out anew on each call: a name equal to MRL_VAL_SELF_CAT in any case sets it,
// another name or null clears it. A description opened later replaces it with its own answer.
void lod_CachedPackageC::SetPkgName(const char* name) {
    replaceText(m_sAppName, name);
    m_bSelfUpdate = name != nullptr && strcasecmp(name, MRL_VAL_SELF_CAT) == 0;
}

void lod_CachedPackageC::SetCatName(const char* name) { replaceText(m_sCatName, name); }

void lod_CachedPackageC::SetPkgCacheDir(const char* dir) {
    replaceText(m_sDir, dir);
    // GetPkgCacheFile computes the path only while it is empty, so a path kept here would still
    // lead to the old directory.
    m_sCacheFile = JexStringC();
}

void lod_CachedPackageC::SetBannerImage(const ngi_ImageC& image) {
    // Copying before the delete lets a caller pass the image that GetImage returned from this same
    // record.
    ngi_ImageC* copy = new ngi_ImageC(image);
    delete m_poImage;
    m_poImage = copy;
}

// A null directory would give a path at the root, such as "/pkg.osd", so the callers test m_sDir
// beforehand.
std::string lod_CachedPackageC::fileInDir(const std::string& name) const {
    return std::string(m_sDir != nullptr ? m_sDir : "") + "/" + name;
}

StringC lod_CachedPackageC::GetPrefix() const {
    const unsigned long flags = SXContextC::Current().GetStateFlags();
    // The base flag wins over whatever phase bits are set with it.
    if ((flags & SXContextC::s_StateBase) != 0) return StringC(c_sBasePrefix, StringC::CC_ASCII);
    const unsigned long phase =
        flags & (SXContextC::s_StateEnum | SXContextC::s_StateStage | SXContextC::s_StateInstall);
    // The mask keeps three bits and exactly two must be set. Enum with Stage gives "stg", but
    // Stage alone, or Enum with Stage and Install, gives "pkg".
    if (phase == (SXContextC::s_StateEnum | SXContextC::s_StateStage)) {
        return StringC(c_sStgPrefix, StringC::CC_ASCII);
    }
    return StringC(c_sPkgPrefix, StringC::CC_ASCII);
}

// A document becomes the record's own only after its name has matched. Until then it is a local
// that must go back to the reader that created it, as on the failing path at the end.
bool lod_CachedPackageC::openDocument(const char* fileName) {
    if (m_CachedDocP != nullptr) {
        // If execution goes on past the macro, the document already open stays in use and fileName
        // is not looked at.
        CMN_ASSERT_MSG(m_CachedDocP == nullptr, "m_CachedDocP == 0");
        return true;
    }
    if (m_sAppName == nullptr || m_sDir == nullptr || m_poDocFac == nullptr) return false;
    const std::string path = fileInDir(fileName);
    osd_DocumentI* doc = m_poDocFac->CreateDocumentFromFile(path.c_str(), nullptr);
    lod_LogDescription(path.c_str(), m_poDocFac, doc != nullptr);
    if (doc == nullptr) return false;
    const char* name = nullptr;
    // This keeps the title and version of another package's description out of the record.
    // "Editor" and "EDITOR" match, "Editor2" does not.
    if (doc->GetName(name) && name != nullptr && strcasecmp(name, m_sAppName) == 0) {
        m_CachedDocP = doc;
        // The description overrides the flags given by the constructor or the setters, and they
        // keep these values after the document is closed.
        m_bSelfUpdate = doc->IsSelfUpdate();
        m_bSelfPatch = doc->IsSelfPatch();
        return true;
    }
    m_poDocFac->DestroyDocument(doc);
    return false;
}

bool lod_CachedPackageC::OpenCacheDoc() {
    // The prefix is read at the time of the call, so the phase must be set in the task context
    // before opening.
    const std::string name = lod_Utf8(GetPrefix()) + ".osd";
    return openDocument(name.c_str());
}

bool lod_CachedPackageC::OpenCacheDocFromTemp() { return openDocument("tmp.osd"); }

bool lod_CachedPackageC::CloseCacheDoc() {
    // The document is returned to the reader that made it. Closing with nothing open has no
    // effect, so callers need not check first.
    if (m_CachedDocP != nullptr && m_poDocFac != nullptr) m_poDocFac->DestroyDocument(m_CachedDocP);
    m_CachedDocP = nullptr;
    return true;
}

osd_DocumentI* lod_CachedPackageC::CreateDocument(char*& error, ngi_InteractionManagerI* ui) {
    error = nullptr;
    if (m_CachedDocP == nullptr) (void)OpenCacheDoc();
    if (m_CachedDocP == nullptr && m_poDocFac != nullptr) {
        const char* readerText = nullptr;
        (void)m_poDocFac->GetError(readerText);
        // With a ui the caller gets the full catalogue message, even when the reader has no words
        // to put into it. Without one the reader's bare words are passed on, and error stays null
        // when there are none.
        if (ui != nullptr) {
            ngi_StringManagerI* strings = ui->ObtainStringManager();
            if (strings != nullptr) {
                const ngi_OutputStringC shown = strings->FormOutputString(
                    nullptr, c_msgCannotOpenCatalog, c_lodMessages.Record(c_msgCannotOpenCatalog),
                    readerText != nullptr ? readerText : "");
                // The text is copied because shown ends with this block, while the caller keeps
                // the error and frees it later.
                error = copyText(shown.GetText());
                ui->ReleaseStringManager();
            }
        } else if (readerText != nullptr && *readerText != '\0') {
            error = copyText(readerText);
        }
    }
    return m_CachedDocP;
}

void lod_CachedPackageC::DestroyDocument(osd_DocumentI* doc) {
    // A pointer other than the held one is left alone. Null while no document is open passes the
    // test and closes nothing.
    if (doc != m_CachedDocP) {
        CMN_ASSERT_MSG(doc == m_CachedDocP, "p_poDoc == m_CachedDocP");
        return;
    }
    (void)CloseCacheDoc();
}

JexStringC lod_CachedPackageC::GetPkgTitle() {
    if (m_CachedDocP == nullptr) (void)OpenCacheDoc();
    const char* title = nullptr;
    if (m_CachedDocP == nullptr || !m_CachedDocP->GetTitle(title) || title == nullptr) return JexStringC();
    return JexStringC(title);
}

JexStringC lod_CachedPackageC::GetPkgVersion() {
    if (m_CachedDocP == nullptr) (void)OpenCacheDoc();
    const char* version = nullptr;
    if (m_CachedDocP == nullptr || !m_CachedDocP->GetVersion(version) || version == nullptr) {
        return JexStringC();
    }
    return JexStringC(version);
}

StringMapC* lod_CachedPackageC::GetCustomProperties() {
    if (m_CachedDocP == nullptr) (void)OpenCacheDoc();
    return m_CachedDocP != nullptr ? GetPkgProperties(m_CachedDocP) : nullptr;
}

StringMapC* lod_CachedPackageC::GetCustomPropertiesToCheckEC() {
    // A document that is already open is used as it is, so "tmp.osd" is read only when there is
    // none.
    if (m_CachedDocP == nullptr) (void)OpenCacheDocFromTemp();
    // The properties must be gathered before the close below, which destroys the document they are
    // read from.
    StringMapC* properties = m_CachedDocP != nullptr ? GetPkgProperties(m_CachedDocP) : nullptr;
    (void)CloseCacheDoc();
    return properties;
}

bool lod_CachedPackageC::ExistsPkgSource() const { return ExistsPkgImplementation("osd"); }

// The extension comes without its dot. An empty file counts as missing here, whereas
// GetCurrentImplementationFile only asks whether the path exists.
bool lod_CachedPackageC::ExistsPkgImplementation(const char* extension) const {
    if (m_sAppName == nullptr || m_sDir == nullptr || extension == nullptr) return false;
    return nonEmptyFile(fileInDir(lod_Utf8(GetPrefix()) + "." + extension));
}

JexStringC lod_CachedPackageC::GetCurrentImplementationFile(const JexStringC& extension) const {
    if (m_sDir == nullptr || *m_sDir == '\0') {
        CMN_ASSERT_MSG(m_sDir != nullptr, "m_sDir != 0");
        return JexStringC();
    }
    const std::string path = fileInDir(lod_Utf8(GetPrefix()) + "." + extension.c_str());
    return access(path.c_str(), F_OK) == 0 ? JexStringC(path.c_str()) : JexStringC();
}

const char* lod_CachedPackageC::GetPkgCacheFile(const JexStringC& file) {
    // Without a directory the path stays empty, so a call made after SetPkgCacheDir can still fill
    // it in. The returned text belongs to m_sCacheFile and must not be kept across a change of
    // directory.
    if (m_sCacheFile.isEmpty() && m_sDir != nullptr) m_sCacheFile = JexStringC(fileInDir(file.c_str()).c_str());
    return m_sCacheFile.c_str();
}

// Any store other than "callout" and "Private", an empty one included, falls back to
// PublicAppCache. The directory comes from the preferences, not from m_sDir, so a value ending in
// "/cache/users" gives "users".
JexStringC lod_CachedPackageC::GetPkgMultiUserDir() const {
    const char* variable = "PublicAppCache";
    if (m_sStore == JexStringC("callout")) variable = "CalloutAppCache";
    if (m_sStore == JexStringC("Private")) variable = "PrivateAppCache";
    if (!SXContextC::Current().HasEnv()) return JexStringC();
    EnvPreferencesC prefs(&SXContextC::Current().GetEnv());
    const FileNameC dir(prefs.GetValue(StringC(variable, StringC::CC_ASCII), true));
    // The count is signed and is tested before use, since n - 1 would be no valid index for an
    // empty path.
    const ssize_t n = dir.numComponents();
    return n > 0 ? JexStringC(dir.getComponent(n - 1)) : JexStringC();
}

StringC lod_CachedPackageC::GetInstallDateTime() const {
    // The member is mutable so that this const method can keep the time it derives. Once filled,
    // it no longer follows changes to the directory until SetCurrentInstallDateTime or an
    // assignment replaces it.
    if (!m_sDateTime.isEmpty() || m_sDir == nullptr) return m_sDateTime;
    const FileNameC dir(StringC(m_sDir, StringC::CC_SYS8));
    const time_t when = FileService()->lastModified(&dir);
    // Zero is taken as no known time, and nothing is stored, so the next call tries again.
    if (when == 0) return StringC();
    IsoDateTimeC date;
    if (!date.Set(when)) return StringC();
    m_sDateTime = localText(date);
    return m_sDateTime;
}

void lod_CachedPackageC::SetCurrentInstallDateTime() {
    IsoDateTimeC date;
    date.SetCurrent(IsoTimeC::Local, 0);
    m_sDateTime = localText(date);
}

void lod_CachedPackageC::CleanOutImplementations() {
    if (m_sDir == nullptr) return;
    DIR* dir = opendir(m_sDir);
    if (dir == nullptr) return;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        const std::string path = fileInDir(name);
        struct stat st;
        // lstat looks at the entry itself, so a link is removed as a link and its target stays.
        // The directory test also passes over "." and "..".
        if (lstat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) continue;
        // "tmp.x" has five characters and goes on, while "tmp" and "tmp." are too short and stay.
        if (name.size() < 5 || strncasecmp(name.c_str(), "tmp", 3) != 0) continue;
        // The last dot decides: "tmp.osd.zip" has the extension "zip" and is removed, while
        // "TMP.OSD" is kept. A name without a dot, such as "tmpfile", has an empty extension and
        // is removed too.
        const size_t dot = name.rfind('.');
        const std::string extension = dot == std::string::npos ? std::string() : name.substr(dot + 1);
        if (strcasecmp(extension.c_str(), "osd") == 0 || strcasecmp(extension.c_str(), "bmp") == 0) continue;
        (void)unlink(path.c_str());
    }
    closedir(dir);
}
