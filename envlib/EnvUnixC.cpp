#include "envlib/EnvUnixC.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include <sys/stat.h>

#include "common/cmnlib/task/EnvStrings.h"
#include "common/confapi/api/ConfigurationI.h"
#include "common/error/api/ResultCodes.h"
#include "common/file/FileNameC.h"
#include "common/file/FileServiceI.h"
#include "common/file/TrustedFileC.h"
#include "common/openssl/proxy/OpenSSLI.h"
#include "common/string/api/StringArrayC.h"
#include "common/string/api/StringTokenizerC.h"
#include "envlib/EnvMSWPreferencesC.h"
#include "envlib/env_AbsolutePath.h"
#include "envlib/env_DataFolder.h"
#include "envlib/env_Names.h"

const StringC EnvUnixC::s_InstallIni("/etc/corvane.ini", StringC::CC_ASCII);
const StringC EnvUnixC::s_CommonAppDataIni("/etc/config.ini", StringC::CC_ASCII);
const StringC EnvUnixC::s_StateIni("/tracker-state.ini", StringC::CC_ASCII);

namespace {

StringC ascii(const char* p_Text) { return StringC(p_Text, StringC::CC_ASCII); }

ConfRegistryI* storeRegistry() {
    ConfigurationI* configuration = getConfiguration(1);
    return configuration != nullptr ? configuration->registry() : nullptr;
}

BooleanT isRegularFile(const StringC& p_Path) {
    FileServiceI* files = FileService();
    const FileNameC name(p_Path);
    return files != nullptr && files->isFile(&name);
}

std::string bytesOf(const StringC& p_Text) {
    const char* bytes = p_Text.sys8();
    std::string out(bytes != nullptr ? bytes : "");
    p_Text.sys8Release(bytes);
    return out;
}

// What the last start-up found wrong with the configuration files.
struct StartupNotesT {
    std::string m_refusal;      // the refused file and why, or empty
    std::string m_missingFile;  // CORVANECONFIGINI when it named no regular file
    std::string m_missingWhy;
    std::string m_incompleteInstall;  // an install file without the two folders
    std::string m_settingsFile;  // the file the product key is written to
    std::string m_missingInstall;  // the install file when there was none
    bool m_stateInDataFolder = false;  // no install file names both folders
    bool m_wrote = false;  // values were written into the attached file
    std::string m_unwritten;  // why what the start-up wrote was not saved
};

StartupNotesT& notes() {
    static StartupNotesT s_notes;
    return s_notes;
}

// Lets the store's writes through, noting why a save of what the start-up
// wrote failed (a full disk at the folder's sync, a settings file that
// cannot be replaced).
void writeThrough(ConfRegistryI& p_Registry) {
    errno = 0;
    const ErrorT saved = p_Registry.SetWriteThrough(1);
    const int cause = errno;
    if (saved == 0) return;
    char code[32];
    snprintf(code, sizeof code, "error 0x%08X", static_cast<unsigned>(saved));
    notes().m_unwritten = cause != 0 ? std::strerror(cause) : std::string(code);
}

// Whether the store holds its writes (HoldWrites), across start-ups.
bool& writesHeld() {
    static bool s_held = false;
    return s_held;
}

// Whether p_Path may be attached; a refusal is noted for the caller.
bool trusted(const StringC& p_Path) {
    const std::string path = bytesOf(p_Path);
    TrustedFileC file;
    if (file.Open(path, TrustedFileC::MAY_BE_MISSING)) return true;
    notes().m_refusal = "Configuration file '" + path + "' not used: " + file.Problem();
    return false;
}

// Why p_Path, which is no regular file, cannot be the single file.
std::string notARegularFile(const StringC& p_Path) {
    struct stat st;
    const std::string path = bytesOf(p_Path);
    if (stat(path.c_str(), &st) != 0) return std::strerror(errno);
    return S_ISDIR(st.st_mode) ? "it is a folder" : "it is not a regular file";
}

StringC sys8Text(const std::string& p_Text) { return StringC(p_Text.c_str(), StringC::CC_SYS8); }

// The environment variable's folder or file, made absolute against the
// start folder; empty when unset or empty. One that cannot be made
// absolute is refused: p_Refused is set and the refusal noted.
StringC pathFromEnv(const char* p_Name, bool& p_Refused) {
    const StringC value = GetEnv(ascii(p_Name));
    if (value.isEmpty()) return value;
    std::string problem;
    const std::string path = env_AbsolutePath(bytesOf(value), &problem);
    if (!problem.empty()) {
        notes().m_refusal = std::string(p_Name) + " not used: " + problem;
        p_Refused = true;
    }
    return sys8Text(path);
}

// A folder the install file names, made absolute likewise.
bool absoluteFolder(const StringC& p_File, const StringC& p_Name, StringC& p_Folder) {
    if (p_Folder.isEmpty()) return true;
    std::string problem;
    const std::string path = env_AbsolutePath(bytesOf(p_Folder), &problem);
    if (!problem.empty()) {
        notes().m_refusal = "Configuration file '" + bytesOf(p_File) + "' not used: its " + bytesOf(p_Name) + " " +
                            problem;
        return false;
    }
    p_Folder = sys8Text(path);
    return true;
}

bool missing(const StringC& p_Path) {
    struct stat st;
    return lstat(bytesOf(p_Path).c_str(), &st) != 0 && errno == ENOENT;
}

void setTlsLibraryDir(const StringC& p_InstallDir) {
    OpenSSLI* tls = getOpenSSL(1);
    if (tls == nullptr) return;
    const StringC dir = p_InstallDir + ascii("/lib");
    const char* text = dir.sys8();
    tls->SetLibraryPath(text);
    dir.sys8Release(text);
}

// The product key's parts: the hive name, the subkey and its parent.
struct ProductKeyT {
    ProductKeyT() {
        const StringC key = EnvMSWPreferencesC::GetProductKey(EnvMSWPreferencesC::s_Root,
                                                              EnvMSWPreferencesC::s_AllUsers);
        const ssize_t first = key.find(UCS4T('\\'));
        const ssize_t last = key.rfind(UCS4T('\\'));
        m_hive = key.head(static_cast<size_t>(first));
        m_subkey = key.substr(static_cast<size_t>(first) + 1);
        m_parent = key.substr(static_cast<size_t>(first) + 1, last - first - 1);
    }
    StringC m_hive;
    StringC m_subkey;
    StringC m_parent;
};

// Writes the value into the attached file when it differs there.
void bringUpToDate(ConfRegistryI& p_Registry, ConfRegKeyT p_Hive, const StringC& p_Subkey,
                   const StringC& p_Name, const StringC& p_Value) {
    StringC current;
    const ErrorT rc = p_Registry.ReadString(p_Hive, p_Subkey, p_Name, &current);
    if (succeeded(rc) && current == p_Value) return;
    p_Registry.CreateString(p_Hive, p_Subkey, p_Name, p_Value);
    notes().m_wrote = true;
}

StringC productValue(const StringC& p_Name) {
    ConfRegistryI* registry = storeRegistry();
    if (registry == nullptr) return StringC();
    const ProductKeyT key;
    StringC value;
    if (failed(registry->ReadString(registry->StringToHKEY(key.m_hive), key.m_subkey, p_Name,
                                    &value))) {
        return StringC();
    }
    return value;
}

}  // namespace

ErrorT EnvUnixC::InitRegistry() {
    const ProductKeyT key;
    ConfRegistryI* registry = storeRegistry();
    if (registry == nullptr) return c_errFailure;
    const ConfRegKeyT hive = registry->StringToHKEY(key.m_hive);

    notes() = StartupNotesT();
    (void)env_StartFolder();
    // Every folder and file the environment names is absolute before
    // anything is attached or written.
    bool refused = false;
    const StringC single = pathFromEnv("CORVANECONFIGINI", refused);
    const StringC installDirEnv = pathFromEnv("CORVANEINSTALLDIR", refused);
    const StringC dataDirEnv = pathFromEnv("CORVANEDATADIR", refused);
    const StringC chosen = pathFromEnv("CORVANEINI", refused);
    if (refused) return s_FolderRefused;
    if (!single.isEmpty() && !isRegularFile(single)) {
        notes().m_missingFile = bytesOf(single);
        notes().m_missingWhy = notARegularFile(single);
    } else if (!single.isEmpty()) {
        if (!trusted(single)) return s_ConfigRefused;
        registry->AddIniFile(single, key.m_hive, key.m_parent);
        notes().m_settingsFile = bytesOf(single);
        const StringC& installDir = installDirEnv;
        if (!installDir.isEmpty()) {
            registry->CreateString(hive, key.m_subkey, c_sInstallDir, installDir);
            registry->CreateString(hive, key.m_subkey, c_sCVCPInstallDir, installDir);
            setTlsLibraryDir(installDir);
        }
        if (!dataDirEnv.isEmpty()) {
            registry->CreateString(hive, key.m_subkey, c_sCommonAppDataFolder, dataDirEnv);
        }
        notes().m_wrote = !installDir.isEmpty() || !dataDirEnv.isEmpty();
        return 0;
    }

    StringC installIni = s_InstallIni;
    if (!chosen.isEmpty() && isRegularFile(chosen)) installIni = chosen;
    // A missing install file stays missing: nothing is attached that a
    // write-back would create. The state the run keeps goes to its data
    // folder instead (AttachStateFile).
    if (missing(installIni)) {
        notes().m_missingInstall = bytesOf(installIni);
        notes().m_stateInDataFolder = true;
        return c_confErrNotFound;
    }
    if (!trusted(installIni)) return s_ConfigRefused;
    registry->AddIniFile(installIni, key.m_hive, key.m_parent);
    notes().m_settingsFile = bytesOf(installIni);

    StringC installDir;
    StringC dataDir;
    StringC version;
    ErrorT result = registry->ReadString(hive, key.m_subkey, c_sInstallDir, &installDir);
    if (succeeded(result)) {
        result = registry->ReadString(hive, key.m_subkey, c_sCommonAppDataFolder, &dataDir);
    }
    registry->ReadString(hive, key.m_subkey, c_sCVCPVersion, &version);
    // An install file that does not name both folders is only read: the
    // state goes to the data folder, as without one.
    if (failed(result)) notes().m_stateInDataFolder = true;
    if (failed(result) && isRegularFile(installIni)) notes().m_incompleteInstall = bytesOf(installIni);
    if (!absoluteFolder(installIni, c_sInstallDir, installDir) ||
        !absoluteFolder(installIni, c_sCommonAppDataFolder, dataDir)) {
        return s_FolderRefused;
    }
    if (succeeded(result)) {
        // Attaching under the same parent detaches the install file: from
        // here on the product key is the data file's.
        const StringC dataIni = dataDir + s_CommonAppDataIni;
        if (!trusted(dataIni)) return s_ConfigRefused;
        registry->AddIniFile(dataIni, key.m_hive, key.m_parent);
        notes().m_settingsFile = bytesOf(dataIni);
        bringUpToDate(*registry, hive, key.m_subkey, c_sInstallDir, installDir);
        bringUpToDate(*registry, hive, key.m_subkey, c_sCVCPInstallDir, installDir);
        bringUpToDate(*registry, hive, key.m_subkey, c_sCommonAppDataFolder, dataDir);
        if (!version.isEmpty()) {
            bringUpToDate(*registry, hive, key.m_subkey, c_sCVCPVersion, version);
        }
    }
    if (!installDir.isEmpty()) setTlsLibraryDir(installDir);
    return result;
}

const std::string& EnvUnixC::Refusal() { return notes().m_refusal; }

const std::string& EnvUnixC::MissingSingleFile() { return notes().m_missingFile; }

const std::string& EnvUnixC::MissingSingleFileReason() { return notes().m_missingWhy; }

const std::string& EnvUnixC::IncompleteInstallFile() { return notes().m_incompleteInstall; }

const std::string& EnvUnixC::SettingsFile() { return notes().m_settingsFile; }

const std::string& EnvUnixC::MissingInstallFile() { return notes().m_missingInstall; }

const std::string& EnvUnixC::StartupUnwritten() { return notes().m_unwritten; }

bool EnvUnixC::StateInDataFolder() { return notes().m_stateInDataFolder; }

std::string EnvUnixC::AttachStateFile(const std::string& p_DataFolder) {
    if (!notes().m_stateInDataFolder || p_DataFolder.empty()) return std::string();
    ConfRegistryI* registry = storeRegistry();
    if (registry == nullptr) return std::string();
    const StringC state = sys8Text(p_DataFolder) + s_StateIni;
    notes().m_settingsFile = bytesOf(state);
    const std::string before = notes().m_refusal;
    if (!trusted(state)) {
        std::string why = notes().m_refusal;
        notes().m_refusal = before;
        return why;
    }
    const ProductKeyT key;
    registry->AddIniFile(state, key.m_hive, key.m_parent);
    writeThrough(*registry);
    writesHeld() = false;
    return std::string();
}

void EnvUnixC::HoldWrites() {
    ConfRegistryI* registry = storeRegistry();
    if (registry == nullptr) return;
    registry->SetWriteThrough(0);
    writesHeld() = true;
}

bool EnvUnixC::ReleaseWrites() {
    ConfRegistryI* registry = storeRegistry();
    if (registry == nullptr || notes().m_stateInDataFolder) return false;
    writeThrough(*registry);
    writesHeld() = false;
    return notes().m_wrote;
}

void EnvUnixC::LookAgain() {
    ConfRegistryI* registry = storeRegistry();
    // A save that failed was said when writes were let through.
    if (registry != nullptr && !writesHeld()) (void)registry->SetWriteThrough(1);
}

StringC EnvUnixC::GetInstallDir() {
    const StringC value = productValue(c_sInstallDir);
    return value.isEmpty() ? ascii("/opt/corvane") : value;
}

StringC EnvUnixC::GetCommonAppDataFolder() {
    const StringC value = productValue(c_sCommonAppDataFolder);
    if (!value.isEmpty()) return value;
    return sys8Text(env_FallbackDataFolderName());
}

ErrorT EnvUnixC::AddPath(StringC bindir) {
    const StringC name = ascii("PATH");
    const StringC old = GetEnv(name);
    StringArrayC* elements = StringTokenizerC::Tokenize(old, ascii(":"), 1, 1);
    BooleanT present = 0;
    for (size_t i = 0; !present && i < elements->size(); ++i) present = (*elements)[i] == bindir;
    delete elements;
    if (present) return 0;
    return SetEnv(name, old.isEmpty() ? bindir : bindir + ascii(":") + old);
}

ErrorT EnvUnixC::SetupPath() { return AddPath(GetInstallDir() + ascii("/bin")); }
