#include "loglib/log_PathTrust.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "common/file/PathTrust.h"

namespace {

bool ownedByUs(const struct stat& p_St) {
    return p_St.st_uid == 0 || p_St.st_uid == geteuid();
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

}  // namespace

const ErrorT c_logCodeModuleRefused = 0xE0010004;
const char c_logRecModuleRefused[] = "\001\001w\001WARNING: Logging module '%1$s' not loaded: %2$s";
const ErrorT c_logCodePluginRefused = 0xE0010005;
const char c_logRecPluginRefused[] = "\001\001w\001WARNING: Plug-in '%1$s' not loaded: %2$s";

std::string log_CodeFileProblem(const std::string& p_Path) { return PathTrustFileProblem(p_Path); }

BooleanT log_IsTrustedCodeFile(const std::string& p_Path) { return log_CodeFileProblem(p_Path).empty(); }

std::string log_LogDirectoryProblem(const std::string& p_Dir, int* p_Errno) {
    return PathTrustFolderProblem(p_Dir, false, p_Errno);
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
