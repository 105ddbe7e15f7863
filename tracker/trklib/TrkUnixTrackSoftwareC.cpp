/*
 * Runs the Unix software scan: it settles which file systems and permission bits count, builds the
 * package database, and then walks the tracked directories. The mount tables filled by
 * PopulateValidDevicesFrom are the shared state behind FolderScanned, which the matching methods
 * ask before they pass a folder on to the base class's rules. The masks, the tables and the
 * database must therefore be ready before the first directory is tracked. A database that could
 * not be written ends the run before the walk, while its other failures are logged and the scan
 * goes on.
 */
#include "tracker/trklib/TrkUnixTrackSoftwareC.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <typeinfo>

#include "Packaging/pkglib/PackageDbC.h"
#include "Packaging/pkglib/PackageInfoC.h"
#include "Packaging/pkglib/PkgErrors.h"
#include "common/comlib/JexTypes.h"
#include "common/error/api/ErrBufI.h"
#include "common/error/api/ErrEntryI.h"
#include "common/error/api/ErrorCheckpointC.h"
#include "common/error/api/ResultCodes.h"
#include "common/file/FileInfoC.h"
#include "common/file/FileServiceI.h"
#include "common/file/PathTrust.h"
#include "common/osilib/OSInfoC.h"
#include "common/osilib/OsiMountInfo.h"
#include "common/string/api/StringArrayC.h"
#include "common/string/api/UTF8C.h"
#include "common/tracing/api/TraceClassC.h"
#include "tracker/trklib/TrkLog.h"
#include "tracker/trklib/TrkSoftwareMessages.h"
#include "tracker/trklib/TrkTerminalLine.h"
#include "tracker/trklib/TrkTrace.h"
#include "tracker/trklib/TrkTrackerMessages.h"

namespace {

typedef TrkPreferencesC P;

StringC ascii(const char* s) { return StringC(s, StringC::CC_ASCII); }

// The 8-bit system form of a text for the "%s" conversions.
std::string sys8(const StringC& text) {
    // The buffer has to be handed back with sys8Release, so its bytes are copied first.
    const char* bytes = text.sys8();
    std::string out(bytes);
    text.sys8Release(bytes);
    return out;
}

bool typeListed(TrkPreferencesC& prefs, const env_EnvOptsC& option, const StringC& type) {
    std::unique_ptr<StringArrayC> types(prefs.GetMultiValue(option, 1));
    // A null list counts as one that names nothing. The comparison ignores case, so "ZFS" in a
    // setting matches the type "zfs".
    for (size_t i = 0; types && i < types->size(); ++i) {
        if ((*types)[i].equalCI(type)) return true;
    }
    return false;
}

// Makes the missing folders of path (0755), each only in a folder that
// passes the folder rule; one others can change is named with why (the
// database then refuses the folder too).
void makeFolders(const std::string& path) {
    const FileFailureT refused = PathTrustMakeFolder(path, false, 0755);
    // Only a refusal by the folder rule is logged here; other failures to make the folder pass
    // without a message.
    if (refused.m_Errno == EACCES) {
        TrkLog(c_msgFolderRefused, c_txtFolderRefused, path.c_str(), refused.m_Problem.c_str());
    }
}

}  // namespace

const StringC TrkUnixTrackSoftwareC::c_ProductNameString = ascii("ProductName");
const StringC TrkUnixTrackSoftwareC::c_ProductVersionString = ascii("ProductVersion");

// A null m_PkgDb means that there is no database, and a mask of 0 that there is no permission
// test. The methods below rely on both, so the object can be used before TrackSoftware has filled
// them.
TrkUnixTrackSoftwareC::TrkUnixTrackSoftwareC(TrkProgressI* progress)
    : TrkTrackSoftwareC(progress),
      m_PkgDb(nullptr),
      m_IncludePermissionsMask(0),
      m_ExcludePermissionsMask(0),
      m_IncludePermissionsOperator(0),
      m_ExcludePermissionsOperator(0) {}

TrkUnixTrackSoftwareC::~TrkUnixTrackSoftwareC() { delete m_PkgDb; }

JexResultT TrkUnixTrackSoftwareC::Track(JexSXTInventoryI* inventory, JexSXTTrackerI* tracker,
                                        JexSXContextI* context) {
    m_Inventory = inventory;
    m_CurrentTracker = tracker;
    m_COMPreferences = context;
    return TrackSoftware();
}

// There is no early return: a failed database still reaches LogFileTrackEnd and EndRuleCache,
// which close what LogFileTrackStart and BeginRuleCache opened.
JexResultT TrkUnixTrackSoftwareC::TrackSoftware() {
    TrcTrackerSoftware("Started tracking software\n", ArgListNull);
    TrkLog(c_msgSoftwareStarted, c_txtSoftwareStarted);
    BeginRuleCache();
    // A derived provider may have replaced any rule.
    m_PlainRules = typeid(*this) == typeid(TrkUnixTrackSoftwareC);
    // Follows the flag set above, which tests for the exact class: an object of a subclass turns
    // both off even when it overrides nothing.
    m_UnixPaths = m_PlainRules;
    StringArrayC tracked;
    GetTrackedDirectories(tracked);
    if (tracked.size() != 0) LogFileTrackStart();
    GetPermissionsMask(P::c_IncludePermissionsMask, m_IncludePermissionsMask,
                       m_IncludePermissionsOperator);
    GetPermissionsMask(P::c_ExcludePermissionsMask, m_ExcludePermissionsMask,
                       m_ExcludePermissionsOperator);
    PopulateValidDevices();
    // The database is built even when no directory is tracked.
    OpenPackageDatabase();
    const ErrorT database = UpdatePackageDatabase();

    // A database error takes the place of the scan's result, and no directory is then walked.
    const ErrorT result = succeeded(database) ? TrackDirectories(tracked) : database;
    if (tracked.size() != 0) LogFileTrackEnd();
    if (succeeded(result)) TrkLog(c_msgSoftwareFinished, c_txtSoftwareFinished);
    TrcTrackerSoftware("Finished tracking software\n", ArgListNull);
    EndRuleCache();
    return toJexResult(static_cast<U32BitT>(result));
}

ErrorT TrkUnixTrackSoftwareC::TrackDirectories(StringArrayC& tracked) {
    if (tracked.size() != 0 && !m_MountListProblem.empty()) {
        TrkLog(c_msgNoMountList, c_txtNoMountList, m_MountListProblem.c_str());
        TrkTerminalLine(c_txtNoMountList, m_MountListProblem);
    }
    ErrorT result = 0;
    // The first directory that fails ends the loop. Those skipped inside it do not count as
    // failures.
    for (size_t i = 0; i < tracked.size() && succeeded(result); ++i) {
        if (tracked[i].isEmpty()) continue;  // nothing names no directory
        const FileNameC name(GetPlatformPath(tracked[i], StringC()));
        std::unique_ptr<FileInfoC> info(FileService()->getInfo(&name, 0));
        // A path that does not exist or is no folder is passed over without a message, unlike one
        // on a file system that is not scanned.
        if (!info || !info->isDirectory()) continue;
        const std::string* why = nullptr;
        if (!FolderScanned(name.getPath(), info->device(), why)) {
            ReportNotScanned(name.getPath(), why);
            continue;
        }
        result = static_cast<ErrorT>(TrackDirectory(name.getPath()));
    }
    return result;
}

// A directory asked for that lies where no file is scanned: a scan that
// finds nothing there is no silent empty inventory.
void TrkUnixTrackSoftwareC::ReportNotScanned(const StringC& p_Path, const std::string* p_Why) {
    const std::string path = sys8(p_Path);
    // Three cases: a known reason, a list that was read but does not name the file system, and a
    // list that could not be read.
    const std::string why =
        p_Why != nullptr ? *p_Why
        : m_MountListProblem.empty()
            ? "it lies on no file system that the list of mounted file systems ('" + m_MountListSource +
                  "') names"
            : std::string("no mounted file system is known");
    TrkLog(c_msgDirectoryNotScanned, c_txtDirectoryNotScanned, path.c_str(), why.c_str());
    TrkTerminalLine(c_txtDirectoryNotScanned, path, why);
}

namespace {

// The errno an error entry stands for (0xE000xxxx), else 0.
int systemReason(ErrorT p_Code) {
    const U32BitT code = static_cast<U32BitT>(p_Code);
    // The upper half marks the entry and the lower half is the errno: 0xE000001C gives 0x1C, which
    // is 28. The code is compared as unsigned because its top bit is set.
    return (code & 0xFFFF0000u) == 0xE0000000u ? static_cast<int>(code & 0xFFFFu) : 0;
}

// The database's file could not be written (a full disk, say): an
// inventory made now would give every file without its package, so the
// run ends, with the system's reason as its status where there is one.
ErrorT databaseNotWritten(const std::string& p_Path, int p_Reason) {
    // Copied into a string at once, since a later strerror call may overwrite the text it
    // returned.
    const std::string why = p_Reason != 0 ? std::strerror(p_Reason) : "the write failed";
    TrkLog(c_msgPkgDbNotWritten, c_txtPkgDbNotWritten, p_Path.c_str(), why.c_str());
    TrkTerminalLine(c_txtPkgDbNotWritten, p_Path, why);
    // Without a system reason the status is c_errFailure, so the run still ends as failed.
    return p_Reason != 0 ? static_cast<ErrorT>(errnoResult(p_Reason))
                         : static_cast<ErrorT>(c_errFailure);
}

}  // namespace

void TrkUnixTrackSoftwareC::OpenPackageDatabase() {
    const StringC path = m_Preferences.GetValue(ascii("PackageDatabasePath"), 1);
    const FileNameC parent = FileNameC(path).getParent();
    // An empty path has no folder to make, but the database object is created for it all the same.
    if (!path.isEmpty()) makeFolders(PackageDbC::Bytes(parent.getPath()));
    // This object owns the database, so the one of an earlier call is freed here and the last one
    // in the destructor.
    delete m_PkgDb;
    m_PkgDb = new PackageDbC(path);
}

ErrorT TrkUnixTrackSoftwareC::UpdatePackageDatabase() {
    if (m_PkgDb == nullptr) return 0;
    // Only a missing option takes the built-in list; one that exists but is empty is handed on
    // empty.
    const StringC types = m_Preferences.Exists(P::c_PackageDatabaseTypes)
                              ? m_Preferences.GetValue(P::c_PackageDatabaseTypes, 1)
                              : ascii("IA,BEA,RPM,DPKG");
    ErrBufI* errors = getErrBuf(2);
    // Marks where the build's own entries begin, so that errors recorded earlier are neither
    // logged nor removed below.
    const size_t before = errors->count();
    const std::string typesText = sys8(types);
    const std::string pathText = sys8(m_PkgDb->getDatabasePath());
    TrkLog(c_msgPkgDbStarted, c_txtPkgDbStarted, typesText.c_str(), pathText.c_str());
    TrkProgressText(nullptr, c_msgGeneratingPkgDb, c_txtGeneratingPkgDb);
    const ErrorT result = m_PkgDb->buildDatabase(types);
    if (result == 0) {
        TrkLog(c_msgPkgDbFinished, c_txtPkgDbFinished);
        return 0;
    }
    // Only the entries of the build: logging one must not lead on to any
    // that logging adds.
    const size_t end = errors->count();
    int reason = 0;
    for (size_t i = before; i < end; ++i) {
        const ErrEntryI* entry = errors->get(i);
        const std::string message = sys8(entry->message());
        TrkLog(c_msgPkgDbError, c_txtPkgDbError, message.c_str());
        // The first entry that carries an errno decides; entries without one give 0 and leave the
        // search open.
        if (reason == 0) reason = systemReason(entry->error());
    }
    // Counts down so that a removal does not shift the entries still to be removed, and takes
    // those added by the logging too. With before 2 and a count of 6, the entries 5, 4, 3 and 2
    // go.
    for (size_t i = errors->count(); i > before; --i) (void)errors->destroy(i - 1);
    TrkLog(c_msgPkgDbFailed, c_txtPkgDbFailed, static_cast<int>(result));
    // Only these two codes end the run. After any other failure the scan continues and may list
    // files without their package.
    if (result != c_errPkgDbAdd && result != c_errPkgDbOperation) return 0;
    return databaseNotWritten(pathText, reason);
}

// ---- Devices ------------------------------------------------------------

void TrkUnixTrackSoftwareC::PopulateValidDevices() {
    OSFileSystemCollectionC* systems = OSInfoC::Current()->getOSFileSystemList(0);
    // On a first run the tables are still empty here, so FolderScanned will refuse every folder;
    // the text set below lets TrackDirectories say why.
    if (systems == nullptr) {
        m_MountListProblem = "the list could not be made";
        return;
    }
    PopulateValidDevicesFrom(*systems);
}

namespace {

// Why a file system whose type no include rule names is not scanned.
const char* notScannedKind(unsigned long p_Flags, BooleanT p_Network) {
    // The first test that fits gives the reason, so a proc file system is named as such whatever
    // other flags it carries.
    if ((p_Flags & OSFileSystemC::FS_PROC) != 0) return "a proc file system";
    if ((p_Flags & OSFileSystemC::FS_CDROM) != 0) return "a CD or DVD";
    if ((p_Flags & OSFileSystemC::FS_NETWORK) != 0 && !p_Network) {
        return "a network file system, and IncludeNetworkDrives is not True";
    }
    return "not on a local block device";
}

}  // namespace

// Later rules override earlier ones. A block device or an allowed network drive is in, a CD or
// proc file system is out, IncludeFileSystemType brings any left-out type back, and
// ExcludeFileSystemType has the last word. A lofs mount without the block-device flag comes in by
// the include list and goes out again if the exclude list names lofs too.
void TrkUnixTrackSoftwareC::PopulateValidDevicesFrom(OSFileSystemCollectionC& systems) {
    m_MountListSource = systems.source();
    m_MountListProblem = systems.unreadable();
    m_Mounts.clear();
    // The answer ParentScanned remembers was taken from the old tables and must not outlive them.
    m_FolderKnown = false;
    const BooleanT network = m_Preferences.GetBoolean(P::c_IncludeNetworkDrives, 0);
    static const StringC included = ascii("included");
    static const StringC excluded = ascii("excluded");
    for (size_t i = 0; i < systems.size(); ++i) {
        const OSFileSystemC& system = *systems[i];
        const unsigned long flags = system.getFlags();
        bool valid = (flags & OSFileSystemC::FS_BLOCK_DEVICE) != 0 ||
                     ((flags & OSFileSystemC::FS_NETWORK) != 0 && network);
        if ((flags & (OSFileSystemC::FS_CDROM | OSFileSystemC::FS_PROC)) != 0) valid = false;
        if (!valid && typeListed(m_Preferences, P::c_IncludeFileSystemType, system.getFSType())) {
            valid = true;
        }
        const bool typeExcluded =
            valid && typeListed(m_Preferences, P::c_ExcludeFileSystemType, system.getFSType());
        if (typeExcluded) valid = false;
        const uint64_t device = static_cast<uint64_t>(system.getDevice());
        const uint64_t mount = system.getMountId();
        if (valid) {
            m_ValidDevices[device] = 1;
            // An empty text marks a mount that is scanned, and FolderScanned tests for just that.
            // Mount number 0 stands for none known, so such a file system is found by its device
            // alone.
            if (mount != 0) m_Mounts[mount].clear();
        } else {
            const std::string type = sys8(system.getFSType());
            const std::string why =
                "it lies on the file system mounted at '" + sys8(system.getMountPoint()) + "' of type '" + type +
                "', which is not scanned: " +
                (typeExcluded ? std::string("ExcludeFileSystemType names its type")
                              : std::string(notScannedKind(flags, network)) +
                                    " (IncludeFileSystemType=" + type + " includes it)");
            if (mount != 0) m_Mounts[mount] = why;
            // One device can be mounted twice and so stand both here and in m_ValidDevices.
            // FolderScanned asks m_ValidDevices first, so the scanned mount wins when only the
            // device is known.
            m_LeftOutWhy[device] = why;
        }
        TrkLog(c_msgMountPoint, c_txtMountPoint, &system.getMountPoint(), &system.getFSType(),
               valid ? &included : &excluded);
    }
}

bool TrkUnixTrackSoftwareC::IsValidDevice(uint64_t device) const {
    return m_ValidDevices.find(device) != m_ValidDevices.end();
}

// Asks by mount before device, because mounts that share a device can differ in whether they are
// scanned. When the answer is false, p_Why points into the tables, or is null if they know nothing
// of the folder; it must be used before the tables are filled again.
bool TrkUnixTrackSoftwareC::FolderScanned(const StringC& p_Folder, uint64_t p_Device,
                                          const std::string*& p_Why) {
    p_Why = nullptr;
    const UTF8C bytes(p_Folder);
    uint64_t mount = 0;
    if (OsiMountIdOf(reinterpret_cast<const char*>(bytes.value()), mount)) {
        const auto known = m_Mounts.find(mount);
        if (known != m_Mounts.end()) {
            if (known->second.empty()) return true;
            p_Why = &known->second;
            return false;
        }
    }
    // A kernel that names no mount, or a mount the list does not hold:
    // the device the folder's file system gives it.
    if (IsValidDevice(p_Device)) return true;
    const auto left = m_LeftOutWhy.find(p_Device);
    if (left != m_LeftOutWhy.end()) p_Why = &left->second;
    return false;
}

bool TrkUnixTrackSoftwareC::ParentScanned(const StringC& p_Folder, FileInfoC& p_Info) {
    const UTF8C bytes(p_Folder);
    const std::string_view folder(reinterpret_cast<const char*>(bytes.value()), bytes.bytes());
    // Remembers one folder only, which is enough for files of the same folder asked about one
    // after another. A new folder replaces the old answer.
    if (m_FolderKnown && folder == m_FolderPath) return m_FolderScanned;
    // The folder's own device, where the kernel names no mount: a file of
    // an overlay's lower layer gives that layer's.
    struct stat status;
    // The view need not end in a zero byte, so lstat gets a string of its own. If the call fails,
    // the device of the entry passed in is used instead.
    const uint64_t device = ::lstat(std::string(folder).c_str(), &status) == 0
                                ? static_cast<uint64_t>(status.st_dev)
                                : static_cast<uint64_t>(p_Info.device());
    const std::string* why = nullptr;
    m_FolderScanned = FolderScanned(p_Folder, device, why);
    m_FolderPath.assign(folder.data(), folder.size());
    m_FolderKnown = true;
    return m_FolderScanned;
}

// The base class's rules see only folders on scanned file systems. A CD mounted below a tracked
// directory is left out here even though the directory above it is scanned.
TrkResultE TrkUnixTrackSoftwareC::MatchDirectory(StringC path, FileInfoC* info) {
    if (info == nullptr) return JexSXTTrackerI::TRK_IGNORE;
    const std::string* why = nullptr;
    if (!FolderScanned(path, info->device(), why)) {
        // Below a folder that is scanned: said in the log, with why.
        const std::string folder = sys8(path);
        const std::string reason = why != nullptr ? *why : "it lies on no file system the list names";
        TrkLog(c_msgFolderNotEntered, c_txtFolderNotEntered, folder.c_str(), reason.c_str());
        return JexSXTTrackerI::TRK_IGNORE;
    }
    return TrkTrackSoftwareC::MatchDirectory(path, info);
}

// The mount test comes first, so for a folder that is not scanned the include rules are not asked
// at all. IsInEmbedDirs works the same way.
BooleanT TrkUnixTrackSoftwareC::IsInIncludeDirs(StringC& directory, FileInfoC& info) {
    return ParentScanned(directory, info) && TrkTrackSoftwareC::IsInIncludeDirs(directory, info);
}

BooleanT TrkUnixTrackSoftwareC::IsInEmbedDirs(StringC& directory, FileInfoC& info) {
    return ParentScanned(directory, info) && TrkTrackSoftwareC::IsInEmbedDirs(directory, info);
}

// ---- Permissions, paths and executables ----------------------------------

void TrkUnixTrackSoftwareC::GetPermissionsMask(const env_EnvOptsC& option, long& mask, int& op) {
    StringC text = m_Preferences.GetValue(option, 1);
    op = 0;
    // A leading "!" turns the test round and the rest is read as octal. "!022" gives op 1 and the
    // mask 022, which matches files that neither group nor others may write.
    if (text[0] == '!') {
        op = 1;
        text = text.substr(1);
    }
    ErrorT error = 0;
    const long value = text.isEmpty() ? 0 : text.asLong(&error, 8);
    // A text that is no octal number gives mask 0, which ComparePermissionsMask takes as no test.
    mask = error == 0 ? value : 0;
}

BooleanT TrkUnixTrackSoftwareC::ComparePermissionsMask(FileInfoC* info, long mask, int op) {
    // Without this a missing mask with op 1 would match every file, since no file shares a bit
    // with 0.
    if (mask < 1 || info == nullptr) return 0;
    // One common bit is enough. With mask 022, a file of 0775 shares the group's write bit and
    // matches for op 0, while one of 0755 shares none and matches for op 1. Bits above 0777, such
    // as set-user-ID, are cut off before the comparison.
    const bool shared = (info->perms() & 0777 & mask) != 0;
    return op == 0 ? shared : !shared;
}

// The exclude mask is asked first, so a file that meets both masks is ignored. One that meets
// neither is left to the base class.
TrkResultE TrkUnixTrackSoftwareC::MatchPermissionsMask(StringC name, FileInfoC* info) {
    if (ComparePermissionsMask(info, m_ExcludePermissionsMask, m_ExcludePermissionsOperator)) {
        return JexSXTTrackerI::TRK_IGNORE;
    }
    if (ComparePermissionsMask(info, m_IncludePermissionsMask, m_IncludePermissionsOperator)) {
        return JexSXTTrackerI::TRK_TRACK;
    }
    return TrkTrackSoftwareC::MatchPermissionsMask(name, info);
}

BooleanT TrkUnixTrackSoftwareC::IsExecutable(StringC name, FileInfoC* info) {
    // An execute bit for owner, group or others will do, but a name with an extension does not
    // count: "tool" with 0755 passes and "run.sh" does not. Neither does ".start", whose extension
    // is "start".
    return ComparePermissionsMask(info, 0111, 0) && GetPlatformExtension(name).isEmpty();
}

// FileNameC::getExtension('.') of the path, read off the text directly:
// trailing separators do not count, only the last component does.
// Both work on the UTF-8 bytes: '/' and '.' never occur inside another
// character's bytes.
StringC TrkUnixTrackSoftwareC::GetPlatformExtension(StringC path) {
    const UTF8C bytes(path);
    const char* text = reinterpret_cast<const char*>(bytes.value());
    size_t end = bytes.bytes();
    while (end > 0 && text[end - 1] == '/') --end;
    // Searches backwards and stops at the first dot or separator. "/opt/a.b/c.tar.gz/" gives "gz",
    // while "/opt/a.b/tool" gives an empty text because the dot lies in a folder's name.
    for (size_t at = end; at > 0 && text[at - 1] != '/'; --at) {
        if (text[at - 1] == '.') return StringC(text + at, end - at, StringC::CC_VALID_UTF8);
    }
    return StringC();
}

StringC TrkUnixTrackSoftwareC::GetPlatformPath(StringC directory, StringC file) {
    const UTF8C dir(directory);
    const bool endsInSlash = dir.bytes() > 0 && dir.value()[dir.bytes() - 1] == '/';
    if (!file.isEmpty()) {
        // Joined in one piece of storage, a buffer the thread keeps.
        const UTF8C name(file);
        thread_local std::string s_Joined;
        s_Joined.assign(reinterpret_cast<const char*>(dir.value()), dir.bytes());
        // "/usr" and "bin" give "/usr/bin", and "/" and "bin" give "/bin". An empty directory also
        // gets the slash, so "bin" alone becomes "/bin".
        if (!endsInSlash) s_Joined += '/';
        s_Joined.append(reinterpret_cast<const char*>(name.value()), name.bytes());
        return StringC(s_Joined.data(), s_Joined.size(), StringC::CC_VALID_UTF8);
    }
    // Drops a single trailing slash, and only from paths longer than three characters: "/usr/"
    // becomes "/usr", while "/" and "/a/" stay as they are.
    if (endsInSlash && directory.length() > 3) return directory.head(directory.length() - 1);
    return directory;
}

void TrkUnixTrackSoftwareC::OutputProgressText(StringC) {}

void TrkUnixTrackSoftwareC::AddVersionInformation(TrkInventoryEntityC* content, StringC path) {
    if (m_PkgDb == nullptr) return;
    // A file without a known owner is listed as it is: a failed look-up
    // (no database, say) leaves no error of the run behind.
    AutoRollbackErrorCheckpointC lookup;
    PackageInfoC* package = nullptr;
    // Success alone is not taken as a find; the pointer must be set as well before it is used.
    if (m_PkgDb->packageFromPath(path, &package) == 0 && package != nullptr) {
        (void)AddProperty(content, c_ProductNameString, package->getName(), StringC(), 0);
        (void)AddProperty(content, c_ProductVersionString, package->getVersion().asString(1),
                          StringC(), 0);
    }
    // The package found belongs to this method and is freed on either outcome; deleting a null
    // pointer does nothing.
    delete package;
}
