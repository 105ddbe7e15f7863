#include "common/file/RemoveLeftovers.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "common/file/PathTrustWalk.h"

namespace {

// The names of the entries of the folder p_Folder that p_IsLeft names;
// false with errno set when the folder cannot be read.
bool leftNames(int p_Folder, const std::function<bool(const std::string&)>& p_IsLeft,
               std::vector<std::string>& p_Names) {
    const int fd = openat(p_Folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* dir = fd >= 0 ? fdopendir(fd) : nullptr;
    if (dir == nullptr) {
        const int err = errno;
        if (fd >= 0) close(fd);
        errno = err;
        return false;
    }
    errno = 0;
    while (const struct dirent* entry = readdir(dir)) {
        if (p_IsLeft(entry->d_name)) p_Names.push_back(entry->d_name);
        errno = 0;
    }
    const int err = errno;
    closedir(dir);
    errno = err;
    return err == 0;
}

}  // namespace

bool IsOwnPlainFile(const struct stat& p_St) {
    return S_ISREG(p_St.st_mode) && p_St.st_uid == geteuid() && p_St.st_nlink == 1;
}

int RemoveLeftovers(const std::string& p_Dir, const std::function<bool(const std::string&)>& p_IsLeft,
                    std::vector<std::string>& p_Removed) {
    const PathTrustFileWalkT walked = PathTrustWalkToFile(p_Dir + "/.", S_IWOTH, false);
    if (walked.m_Folder < 0) return walked.m_Errno != 0 ? walked.m_Errno : EACCES;
    std::vector<std::string> names;
    const int result = leftNames(walked.m_Folder, p_IsLeft, names) ? 0 : errno;
    for (const std::string& name : names) {
        struct stat st;
        if (fstatat(walked.m_Folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && IsOwnPlainFile(st) &&
            unlinkat(walked.m_Folder, name.c_str(), 0) == 0) {
            p_Removed.push_back(name);
        }
    }
    close(walked.m_Folder);
    return result;
}

int RemoveLeftoversSaying(const std::string& p_Dir,
                          const std::function<bool(const std::string&)>& p_IsLeft,
                          const std::function<void(const std::string&)>& p_Removed) {
    std::vector<std::string> removed;
    const int result = RemoveLeftovers(p_Dir, p_IsLeft, removed);
    for (const std::string& name : removed) p_Removed(p_Dir + "/" + name);
    return result;
}
