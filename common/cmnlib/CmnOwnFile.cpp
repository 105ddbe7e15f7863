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

}  // namespace

int CmnOpenOwnFile(const char* path, int flags, mode_t mode, bool refuse_others_write) {
    const int fd = open(path, (flags & ~O_TRUNC) | O_NONBLOCK, mode);
    if (fd < 0) {
        return -1;
    }
    struct stat st;
    if (fstat(fd, &st) != 0) {
        return closeFailing(fd, errno);
    }
    if (!S_ISREG(st.st_mode) || st.st_uid != geteuid() ||
        (refuse_others_write && (st.st_mode & S_IWOTH) != 0)) {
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
