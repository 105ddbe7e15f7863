#include "common/cmnlib/CmnOwnFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {

int closeFailing(int fd, int err) {
    close(fd);
    errno = err;
    return -1;
}

// What keeps a file of status st from being used with flags; empty when
// nothing does.
std::string problemOf(const struct stat& st, int flags, bool refuse_others_write) {
    if (!S_ISREG(st.st_mode)) return "is not a regular file";
    // What is only read may be root's too, as a configuration file may.
    const bool reading = (flags & O_ACCMODE) == O_RDONLY;
    if (st.st_uid != geteuid() && !(reading && st.st_uid == 0)) {
        return "is owned by uid " + std::to_string(st.st_uid);
    }
    if (!reading && st.st_nlink != 1) {
        return "has " + std::to_string(st.st_nlink) + " names (hard links)";
    }
    if (refuse_others_write && (st.st_mode & S_IWOTH) != 0) return "is writable by others";
    return std::string();
}

// A FIFO without a reader, or a socket, cannot be opened for writing at
// all, and a link is not opened: the refusal says what stands at the name.
int refusedOpen(const char* path, std::string* why) {
    const int err = errno;
    struct stat st;
    if (lstat(path, &st) != 0) {
        errno = err;
        return -1;
    }
    if ((err == ENXIO || err == EOPNOTSUPP) && !S_ISREG(st.st_mode)) {
        if (why != nullptr) *why = "is not a regular file";
        errno = EACCES;
        return -1;
    }
    if (err == ELOOP && S_ISLNK(st.st_mode) && why != nullptr) *why = "is a symbolic link";
    errno = err;
    return -1;
}

}  // namespace

int CmnOpenOwnFile(const char* path, int flags, mode_t mode, bool refuse_others_write,
                   std::string* p_Why) {
    if (p_Why != nullptr) p_Why->clear();
    const int fd = open(path, (flags & ~O_TRUNC) | O_NONBLOCK | O_NOCTTY, mode);
    if (fd < 0) {
        return refusedOpen(path, p_Why);
    }
    struct stat st;
    if (fstat(fd, &st) != 0) {
        return closeFailing(fd, errno);
    }
    const std::string problem = problemOf(st, flags, refuse_others_write);
    if (!problem.empty()) {
        if (p_Why != nullptr) *p_Why = problem;
        return closeFailing(fd, EACCES);
    }
    if ((flags & O_TRUNC) != 0 && (flags & O_ACCMODE) != O_RDONLY && ftruncate(fd, 0) != 0) {
        return closeFailing(fd, errno);
    }
    const int fl = fcntl(fd, F_GETFL);
    if (fl == -1 || fcntl(fd, F_SETFL, fl & ~O_NONBLOCK) == -1) {
        return closeFailing(fd, errno);
    }
    return fd;
}
