#include "envlib/env_DataFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "common/file/PathTrust.h"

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
    const size_t slash = p_Path.find_last_of('/');
    const std::string parent = slash == std::string::npos ? std::string(".") : p_Path.substr(0, slash);
    if (!PathTrustFolderProblem(parent, false, nullptr).empty()) return p_Path;
    if (mkdir(p_Path.c_str(), 0700) == 0 || errno == EEXIST) {
        if (usable(p_Path)) return p_Path;
    }
    std::vector<char> pattern(p_Path.begin(), p_Path.end());
    const char suffix[] = ".XXXXXX";
    pattern.insert(pattern.end(), suffix, suffix + sizeof suffix);
    if (mkdtemp(pattern.data()) != nullptr) return std::string(pattern.data());
    return p_Path;
}

const std::string& env_FallbackDataFolder() {
    static const std::string folder = env_SafeDataFolder("/var/tmp/corvane");
    return folder;
}
