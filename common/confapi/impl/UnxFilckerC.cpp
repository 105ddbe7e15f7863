#include "common/confapi/impl/UnxFilckerC.h"

#include <cerrno>
#include <ctime>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "common/cmnlib/CmnOwnFile.h"
#include "common/file/FileNameText.h"

// Open-file-description locks: a classic record lock would belong to the
// process and vanish when any descriptor of the file closes. They conflict
// with the classic locks of other programs all the same.
#if defined(F_OFD_SETLK)
constexpr int c_setLock = F_OFD_SETLK;
#else
constexpr int c_setLock = F_SETLK;
#endif

namespace {

void sleepOneSecond() {
    struct timespec left = {1, 0};
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
}

// The lock file opened for locking: never through a link, never blocking
// on a FIFO, and only a regular file of the running user with one name,
// whose lock no other user can hold (CmnOpenOwnFile). -1 with errno
// otherwise.
int openLockFile(const std::string& p_Path) {
    return CmnOpenOwnFile(p_Path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600, false);
}

}  // namespace

UnxFilckerC::UnxFilckerC(const FileNameC& filename) : m_filename(filename), m_fd(-1), m_fl() {
    m_fl.l_type = F_WRLCK;
    m_fl.l_whence = SEEK_SET;
    m_fl.l_start = 0;
    m_fl.l_len = 0;
    m_fl.l_pid = 0;
}

UnxFilckerC::~UnxFilckerC() {
    if (m_fd != -1) {
        ::close(m_fd);
    }
}


int UnxFilckerC::lockFile() {
    const std::string path = filename::bytesOf(m_filename.getPath());
    if (m_fd == -1) {
        m_fd = openLockFile(path);
        if (m_fd < 0) {
            m_fd = -1;
            return -2;
        }
    }
    struct flock request = m_fl;
    int r;
    do {
        r = fcntl(m_fd, c_setLock, &request);
    } while (r != 0 && errno == EINTR);
    struct stat held;
    struct stat named;
    if (r == 0 && fstat(m_fd, &held) == 0 && ::stat(path.c_str(), &named) == 0 &&
        held.st_dev == named.st_dev && held.st_ino == named.st_ino) {
        return 0;
    }
    ::close(m_fd);
    m_fd = -1;
    return -1;
}

int UnxFilckerC::lockFile(unsigned int maxWaitSec) {
    int result = -1;
    for (unsigned int i = 0; i < maxWaitSec; ++i) {
        result = lockFile();
        if (result != -1) {
            break;
        }
        sleepOneSecond();
    }
    return result;
}

bool UnxFilckerC::releaseFile() {
    if (m_fd == -1) {
        return true;
    }
    const std::string path = filename::bytesOf(m_filename.getPath());
    ::unlink(path.c_str());
    if (::close(m_fd) != 0 && errno != EINTR) {
        return false;
    }
    m_fd = -1;
    return true;
}
