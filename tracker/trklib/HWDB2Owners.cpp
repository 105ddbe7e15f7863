// HWClass_UnixIBMDB2::InstalledOwners: the owners of DB2 instances whose
// server process runs the engine program of an installation.
#include <dirent.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <set>
#include <utility>
#include <vector>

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

// The engine program of each installation, by device and inode: the file
// "adm/db2sysc" below its path.
std::vector<std::pair<dev_t, ino_t>> enginePrograms(const std::vector<std::string>& p_Prefixes) {
    std::vector<std::pair<dev_t, ino_t>> ids;
    for (const std::string& prefix : p_Prefixes) {
        struct stat info;
        if (prefix.empty() || stat((prefix + "adm/db2sysc").c_str(), &info) != 0 || !S_ISREG(info.st_mode))
            continue;
        ids.emplace_back(info.st_dev, info.st_ino);
    }
    return ids;
}

// Whether the process runs one of the programs: its name can be anything
// (a link named db2sysc to any program), the file it runs cannot.
bool runsOneOf(const std::string& p_Proc, const std::vector<std::pair<dev_t, ino_t>>& p_Programs) {
    struct stat info;
    if (stat((p_Proc + "/exe").c_str(), &info) != 0) return false;
    for (const auto& id : p_Programs) {
        if (id.first == info.st_dev && id.second == info.st_ino) return true;
    }
    return false;
}

// The user ids of the db2sysc processes that run an installation's engine.
std::set<uid_t> installedServerUsers(const std::vector<std::string>& p_Prefixes) {
    std::set<uid_t> users;
    const std::vector<std::pair<dev_t, ino_t>> programs = enginePrograms(p_Prefixes);
    if (programs.empty()) return users;
    DIR* proc = opendir("/proc");
    if (proc == nullptr) return users;
    while (const struct dirent* entry = readdir(proc)) {
        if (!isNumber(entry->d_name)) continue;
        const std::string dir = std::string("/proc/") + entry->d_name;
        std::string comm;
        std::ifstream in(dir + "/comm");
        if (!std::getline(in, comm) || comm != "db2sysc") continue;
        struct stat info;
        if (stat(dir.c_str(), &info) != 0 || !runsOneOf(dir, programs)) continue;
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
