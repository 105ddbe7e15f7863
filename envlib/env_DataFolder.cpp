#include "envlib/env_DataFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "common/cmnlib/CmnPath.h"
#include "common/file/PathTrust.h"
#include "envlib/EnvPreferencesC.h"
#include "envlib/env_Names.h"

namespace {

bool usable(const std::string& p_Path) {
    struct stat info;
    if (lstat(p_Path.c_str(), &info) != 0) return false;
    return S_ISDIR(info.st_mode) && info.st_uid == geteuid() &&
           (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

}  // namespace

std::string env_SafeDataFolder(const std::string& p_Path) {
    // Nothing is made in a folder others can change.
    if (!PathTrustFolderProblem(CmnPathParent(p_Path), false).m_Problem.empty()) return p_Path;
    if (mkdir(p_Path.c_str(), 0700) == 0 || errno == EEXIST) {
        if (usable(p_Path)) return p_Path;
    }
    std::vector<char> pattern(p_Path.begin(), p_Path.end());
    const char suffix[] = ".XXXXXX";
    pattern.insert(pattern.end(), suffix, suffix + sizeof suffix);
    if (mkdtemp(pattern.data()) != nullptr) return std::string(pattern.data());
    return p_Path;
}

namespace {

const char c_fallback[] = "/var/tmp/corvane";

// The folder decided, empty until then.
std::string& decidedFallback() {
    static std::string s_folder;
    return s_folder;
}

}  // namespace

const std::string& env_FallbackDataFolder() {
    std::string& folder = decidedFallback();
    if (folder.empty()) folder = env_SafeDataFolder(c_fallback);
    return folder;
}

std::string env_FallbackDataFolderName() {
    const std::string& folder = decidedFallback();
    return folder.empty() ? std::string(c_fallback) : folder;
}

void env_MakeFallbackDataFolder(EnvPreferencesC& p_Prefs) {
    const StringC named(c_fallback, StringC::CC_ASCII);
    if (p_Prefs.GetValue(c_sCommonAppDataFolder, 0) != named) return;
    const std::string& made = env_FallbackDataFolder();
    if (made != c_fallback) p_Prefs.AddValue(c_sCommonAppDataFolder, StringC(made.c_str(), StringC::CC_SYS8), 0);
}
