#include "loglib/log_PathTrust.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

// Write permission of the group and of others.
const mode_t c_groupAndOthers = S_IWGRP | S_IWOTH;

bool ownedByUs(const struct stat& p_St) {
    return p_St.st_uid == 0 || p_St.st_uid == geteuid();
}

// What the write bits in p_Outsiders of p_St allow, or nothing.
std::string writableBy(const struct stat& p_St, mode_t p_Outsiders) {
    const mode_t bits = p_St.st_mode & p_Outsiders;
    if (bits == 0) {
        return std::string();
    }
    if (bits == c_groupAndOthers) {
        return "is writable by its group and by others";
    }
    return (bits & S_IWOTH) != 0 ? "is writable by others" : "is writable by its group";
}

std::string ownerProblem(const struct stat& p_St) {
    return ownedByUs(p_St) ? std::string() : "is owned by uid " + std::to_string(p_St.st_uid);
}

std::string quoted(const std::string& p_What, const std::string& p_Path) {
    return p_What + " '" + (p_Path.empty() ? std::string("/") : p_Path) + "' ";
}

// The directory rule for one directory, or an empty text when it passes;
// p_Errno gets the system error that describes a refusal.
std::string directoryProblem(const std::string& p_Dir, mode_t p_Outsiders, int& p_Errno) {
    struct stat st;
    const char* name = p_Dir.empty() ? "/" : p_Dir.c_str();
    if (stat(name, &st) != 0) {
        p_Errno = errno;
        return quoted("folder", p_Dir) + "cannot be read: " + std::strerror(p_Errno);
    }
    if (!S_ISDIR(st.st_mode)) {
        p_Errno = ENOTDIR;
        return quoted("folder", p_Dir) + "is not a folder";
    }
    std::string problem = ownerProblem(st);
    if (problem.empty() && (st.st_mode & S_ISVTX) == 0) {
        problem = writableBy(st, p_Outsiders);
    }
    p_Errno = problem.empty() ? 0 : EACCES;
    return problem.empty() ? problem : quoted("folder", p_Dir) + problem;
}

// The first directory from p_Dir up to "/" that fails the directory rule,
// with what is wrong with it; empty when all pass.
std::string directoriesProblem(std::string p_Dir, mode_t p_Outsiders, int& p_Errno) {
    while (true) {
        const std::string problem = directoryProblem(p_Dir, p_Outsiders, p_Errno);
        if (!problem.empty()) {
            return problem;
        }
        const size_t slash = p_Dir.find_last_of('/');
        if (p_Dir.empty() || slash == std::string::npos) {
            return std::string();
        }
        p_Dir.erase(slash);
    }
}

#if defined(O_PATH)
const int c_walkFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;
#else
const int c_walkFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
#endif

// p_Fd when it is a directory; otherwise it is closed and -1 returned.
int keepDirectory(int p_Fd) {
    struct stat st;
    if (p_Fd >= 0 && (fstat(p_Fd, &st) != 0 || !S_ISDIR(st.st_mode))) {
        close(p_Fd);
        errno = ENOTDIR;
        return -1;
    }
    return p_Fd;
}

// The directory p_Name in p_Parent, made (0755) when missing. A link is
// followed only when root or the running user made it: one planted by
// another user cannot send the folders made below it elsewhere.
int enterOrMake(int p_Parent, const std::string& p_Name) {
    struct stat st;
    if (fstatat(p_Parent, p_Name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno != ENOENT || (mkdirat(p_Parent, p_Name.c_str(), 0755) != 0 && errno != EEXIST)) {
            return -1;
        }
    } else if (S_ISLNK(st.st_mode)) {
        if (!ownedByUs(st)) {
            errno = ELOOP;
            return -1;
        }
        return keepDirectory(openat(p_Parent, p_Name.c_str(), c_walkFlags));
    }
    return keepDirectory(openat(p_Parent, p_Name.c_str(), c_walkFlags | O_NOFOLLOW));
}

std::string parentOf(const std::string& p_Path) {
    const size_t slash = p_Path.find_last_of('/');
    return slash == std::string::npos ? std::string() : p_Path.substr(0, slash);
}

}  // namespace

const ErrorT c_logCodeModuleRefused = 0xE0010004;
const char c_logRecModuleRefused[] = "\001\001w\001WARNING: Logging module '%1$s' not loaded: %2$s";
const ErrorT c_logCodePluginRefused = 0xE0010005;
const char c_logRecPluginRefused[] = "\001\001w\001WARNING: Plug-in '%1$s' not loaded: %2$s";

std::string log_CodeFileProblem(const std::string& p_Path) {
    if (p_Path.empty() || p_Path[0] != '/') {
        return "'" + p_Path + "' is not an absolute path";
    }
    char resolved[PATH_MAX];
    if (realpath(p_Path.c_str(), resolved) == nullptr) {
        return quoted("file", p_Path) + "cannot be found: " + std::strerror(errno);
    }
    // A link is judged by where it leads.
    const std::string target(resolved);
    const std::string via = target == p_Path ? std::string() : "(the target of '" + p_Path + "') ";
    struct stat st;
    if (stat(resolved, &st) != 0) {
        return quoted("file", target) + via + "cannot be read: " + std::strerror(errno);
    }
    std::string problem = S_ISREG(st.st_mode) ? ownerProblem(st) : "is not a regular file";
    if (problem.empty()) {
        problem = writableBy(st, c_groupAndOthers);
    }
    if (!problem.empty()) {
        return quoted("file", target) + via + problem;
    }
    int ignored = 0;
    problem = directoriesProblem(parentOf(target), c_groupAndOthers, ignored);
    return problem.empty() || via.empty() ? problem : problem + " (on the way to '" + p_Path + "')";
}

BooleanT log_IsTrustedCodeFile(const std::string& p_Path) { return log_CodeFileProblem(p_Path).empty(); }

std::string log_LogDirectoryProblem(const std::string& p_Dir, int* p_Errno) {
    int err = 0;
    std::string problem = directoriesProblem(p_Dir, S_IWOTH, err);
    if (p_Errno != nullptr) {
        *p_Errno = err;
    }
    return problem;
}

BooleanT log_IsSafeLogDirectory(const std::string& p_Dir) { return log_LogDirectoryProblem(p_Dir).empty(); }

BooleanT log_MakeDirectories(const std::string& p_Dir) {
    if (p_Dir.empty()) {
        return true;
    }
    int fd = open(p_Dir[0] == '/' ? "/" : ".", c_walkFlags);
    for (size_t begin = 0; fd >= 0 && begin < p_Dir.size();) {
        size_t end = p_Dir.find('/', begin);
        if (end == std::string::npos) {
            end = p_Dir.size();
        }
        const std::string name = p_Dir.substr(begin, end - begin);
        begin = end + 1;
        if (name.empty()) {
            continue;
        }
        const int next = enterOrMake(fd, name);
        close(fd);
        fd = next;
    }
    if (fd < 0) {
        return false;
    }
    close(fd);
    return true;
}
