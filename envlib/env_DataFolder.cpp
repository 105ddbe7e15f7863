#include "envlib/env_DataFolder.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <vector>

#include "common/cmnlib/CmnPath.h"
#include "common/file/EntryAtName.h"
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

// Whether p_Name is p_Base, a dot and mkdtemp's six letters and digits.
bool isMadeFor(const std::string& p_Name, const std::string& p_Base) {
    if (p_Name.size() != p_Base.size() + 7 || p_Name.compare(0, p_Base.size(), p_Base) != 0 ||
        p_Name[p_Base.size()] != '.') {
        return false;
    }
    for (size_t i = p_Base.size() + 1; i < p_Name.size(); ++i) {
        if (!std::isalnum(static_cast<unsigned char>(p_Name[i]))) return false;
    }
    return true;
}

// A folder an earlier run made in p_Path's place (p_Path + ".XXXXXX") that
// is still the running user's alone: the first by name; "" when none is.
// Nobody else can make, rename or remove a folder of ours in a sticky
// folder, so the one judged is the one used.
std::string earlierFolder(const std::string& p_Path) {
    const std::string parent = CmnPathParent(p_Path);
    const std::string base = CmnPathBase(p_Path);
    DIR* dir = opendir(parent.c_str());
    if (dir == nullptr) return std::string();
    std::string found;
    while (const struct dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (isMadeFor(name, base) && (found.empty() || name < found) && usable(parent + "/" + name)) found = name;
    }
    closedir(dir);
    return found.empty() ? found : (parent == "/" ? "/" : parent + "/") + found;
}

}  // namespace

std::string env_SafeDataFolder(const std::string& p_Path, bool* p_Reused) {
    if (p_Reused != nullptr) *p_Reused = false;
    // Nothing is made in a folder others can change.
    if (!PathTrustFolderProblem(CmnPathParent(p_Path), false).m_Problem.empty()) return p_Path;
    if (mkdir(p_Path.c_str(), 0700) == 0 || errno == EEXIST) {
        if (usable(p_Path)) return p_Path;
    }
    // One folder in its place for every run, not one more each run.
    const std::string earlier = earlierFolder(p_Path);
    if (!earlier.empty()) {
        if (p_Reused != nullptr) *p_Reused = true;
        return earlier;
    }
    std::vector<char> pattern(p_Path.begin(), p_Path.end());
    const char suffix[] = ".XXXXXX";
    pattern.insert(pattern.end(), suffix, suffix + sizeof suffix);
    if (mkdtemp(pattern.data()) != nullptr) return std::string(pattern.data());
    return p_Path;
}

namespace {

const char c_fallback[] = "/var/tmp/corvane";

// The folder decided, empty until then, and whether an earlier run made it.
std::string& decidedFallback() {
    static std::string s_folder;
    return s_folder;
}

bool& fallbackReused() {
    static bool s_reused = false;
    return s_reused;
}

}  // namespace

const std::string& env_FallbackDataFolder() {
    std::string& folder = decidedFallback();
    if (folder.empty()) folder = env_SafeDataFolder(c_fallback, &fallbackReused());
    return folder;
}

env_FallbackNoteT env_FallbackDataFolderNote() {
    env_FallbackNoteT note;
    const std::string& folder = decidedFallback();
    if (folder.empty() || folder == c_fallback) return note;
    note.m_Standard = c_fallback;
    note.m_Used = folder;
    note.m_Reused = fallbackReused();
    struct stat info;
    if (lstat(c_fallback, &info) != 0) {
        note.m_Why = "it cannot be made";
    } else {
        note.m_Why = "it is " + EntryAtNameText(info);
        if (S_ISDIR(info.st_mode) && info.st_uid == geteuid()) note.m_Why += " that group or others may write";
    }
    return note;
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
