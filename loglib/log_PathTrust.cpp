#include "loglib/log_PathTrust.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace {

bool ownedByUs(const struct stat& p_St) {
    return p_St.st_uid == 0 || p_St.st_uid == geteuid();
}

// Every directory from p_Dir up to "/" passes p_Test.
template <typename TestT>
bool eachDirectoryUp(std::string p_Dir, TestT p_Test) {
    while (true) {
        struct stat st;
        if (stat(p_Dir.empty() ? "/" : p_Dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) ||
            !ownedByUs(st) || !p_Test(st)) {
            return false;
        }
        const size_t slash = p_Dir.find_last_of('/');
        if (p_Dir.empty() || slash == std::string::npos) {
            return true;
        }
        p_Dir.erase(slash);
    }
}

std::string parentOf(const std::string& p_Path) {
    const size_t slash = p_Path.find_last_of('/');
    return slash == std::string::npos ? std::string() : p_Path.substr(0, slash);
}

}  // namespace

BooleanT log_IsTrustedCodeFile(const std::string& p_Path) {
    if (p_Path.empty() || p_Path[0] != '/') {
        return false;
    }
    char resolved[PATH_MAX];
    if (realpath(p_Path.c_str(), resolved) == nullptr) {
        return false;
    }
    struct stat st;
    if (stat(resolved, &st) != 0 || !S_ISREG(st.st_mode) || !ownedByUs(st) ||
        (st.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        return false;
    }
    return eachDirectoryUp(parentOf(resolved), [](const struct stat& p_Dir) {
        return (p_Dir.st_mode & (S_IWGRP | S_IWOTH)) == 0;
    });
}

BooleanT log_IsSafeLogDirectory(const std::string& p_Dir) {
    return eachDirectoryUp(p_Dir, [](const struct stat& p_St) {
        return (p_St.st_mode & S_IWOTH) == 0 || (p_St.st_mode & S_ISVTX) != 0;
    });
}

BooleanT log_MakeDirectories(const std::string& p_Dir) {
    if (p_Dir.empty()) {
        return true;
    }
    // Each prefix ending before a '/', then the whole path, from the top.
    for (size_t end = p_Dir.find('/', 1);; end = p_Dir.find('/', end + 1)) {
        const std::string prefix = p_Dir.substr(0, end);
        struct stat st;
        if (stat(prefix.c_str(), &st) != 0 && mkdir(prefix.c_str(), 0755) != 0 && errno != EEXIST) {
            return false;
        }
        if (end == std::string::npos) {
            return stat(p_Dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
        }
    }
}
