#include "common/process/ProcessDescriptors.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "common/file/FileStreamC.h"

namespace {

constexpr int c_firstFreeDesc = 3;

// fd itself when it is above the standard streams, else a close-on-exec
// copy above them with fd closed; -1 (errno set, fd closed) on failure.
int moveAboveStdIO(int fd) {
    if (fd >= c_firstFreeDesc) {
        return fd;
    }
    int moved = fcntl(fd, F_DUPFD_CLOEXEC, c_firstFreeDesc);
    int saved = errno;
    ::close(fd);
    errno = saved;
    return moved;
}

}  // namespace

int OpenPipeAboveStdIO(int fds[2]) {
    int made[2];
    if (pipe2(made, O_CLOEXEC) != 0) {
        return -1;
    }
    made[0] = moveAboveStdIO(made[0]);
    made[1] = moveAboveStdIO(made[1]);
    if (made[0] < 0 || made[1] < 0) {
        int saved = errno;
        for (int fd : made) {
            if (fd >= 0) {
                ::close(fd);
            }
        }
        errno = saved;
        return -1;
    }
    fds[0] = made[0];
    fds[1] = made[1];
    return 0;
}

ErrorT CloseOwnedDesc(NativeFileDescT& fd) {
    if (!FileStreamC::NativeDescIsValid(fd)) {
        return 0;
    }
    ErrorT result = FileStreamC::CloseNativeDesc(fd);
    fd = FileStreamC::InvalidNativeDesc();
    return result;
}
