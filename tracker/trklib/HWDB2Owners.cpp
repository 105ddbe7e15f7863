// HWClass_UnixIBMDB2::InstalledOwners: the owners of DB2 instances whose
// server process the system shows started from an installation's folder.
#include <dirent.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <set>

#include "tracker/trklib/HWClass_UnixIBMDB2.h"

namespace {

// The installation path as the kernel names files below it (links resolved),
// with one trailing '/'; empty for a path that is not absolute.
std::string folderPrefix(const std::string& p_Path) {
    if (p_Path.empty() || p_Path[0] != '/') return "";
    char resolved[PATH_MAX];
    std::string path = realpath(p_Path.c_str(), resolved) != nullptr ? resolved : p_Path;
    if (path.back() != '/') path += '/';
    return path;
}

bool isNumber(const char* p_Text) {
    if (*p_Text == '\0') return false;
    for (const char* c = p_Text; *c != '\0'; ++c) {
        if (*c < '0' || *c > '9') return false;
    }
    return true;
}

std::string executableOf(const std::string& p_Proc) {
    char target[PATH_MAX];
    const ssize_t n = readlink((p_Proc + "/exe").c_str(), target, sizeof target - 1);
    if (n <= 0) return "";
    return std::string(target, static_cast<size_t>(n));
}

bool below(const std::string& p_File, const std::vector<std::string>& p_Prefixes) {
    for (const std::string& prefix : p_Prefixes) {
        if (!prefix.empty() && p_File.size() > prefix.size() && p_File.compare(0, prefix.size(), prefix) == 0)
            return true;
    }
    return false;
}

// The user ids of the db2sysc processes started from below a prefix.
std::set<uid_t> installedServerUsers(const std::vector<std::string>& p_Prefixes) {
    std::set<uid_t> users;
    DIR* proc = opendir("/proc");
    if (proc == nullptr) return users;
    while (const struct dirent* entry = readdir(proc)) {
        if (!isNumber(entry->d_name)) continue;
        const std::string dir = std::string("/proc/") + entry->d_name;
        std::string comm;
        std::ifstream in(dir + "/comm");
        if (!std::getline(in, comm) || comm != "db2sysc") continue;
        struct stat info;
        if (stat(dir.c_str(), &info) != 0 || !below(executableOf(dir), p_Prefixes)) continue;
        users.insert(info.st_uid);
    }
    closedir(proc);
    return users;
}

bool uidOf(const std::string& p_Owner, uid_t* p_Uid) {
    if (const struct passwd* pw = getpwnam(p_Owner.c_str())) {
        *p_Uid = pw->pw_uid;
        return true;
    }
    if (!isNumber(p_Owner.c_str())) return false;
    *p_Uid = static_cast<uid_t>(std::strtoul(p_Owner.c_str(), nullptr, 10));
    return true;
}

}  // namespace

std::vector<std::string> HWClass_UnixIBMDB2::InstalledOwners(const std::vector<std::string>& p_Owners,
                                                             const std::vector<std::string>& p_InstallPaths,
                                                             std::vector<std::string>* p_Ignored) {
    std::vector<std::string> prefixes;
    for (const std::string& path : p_InstallPaths) prefixes.push_back(folderPrefix(path));
    const std::set<uid_t> users = p_Owners.empty() ? std::set<uid_t>() : installedServerUsers(prefixes);
    std::vector<std::string> kept;
    for (const std::string& owner : p_Owners) {
        uid_t uid = 0;
        if (uidOf(owner, &uid) && users.count(uid) != 0) {
            kept.push_back(owner);
        } else if (p_Ignored != nullptr) {
            p_Ignored->push_back(owner);
        }
    }
    return kept;
}
