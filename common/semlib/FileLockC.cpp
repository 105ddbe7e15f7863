#include "common/semlib/FileLockC.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

FileLockC::FileLockC(const std::string& p_Path)
    : m_path(p_Path), m_fd(-1), m_owner(-1), m_held(false) {}

FileLockC::~FileLockC() {
    if (m_fd >= 0) close(m_fd);
}

// O_NONBLOCK keeps a FIFO planted under the name from holding the open;
// the checks after it keep every other kind of file, another user's file and
// a second name of some other file from deciding anything.
bool FileLockC::open() {
    if (m_fd >= 0) return true;
    const int fd = ::open(m_path.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    struct stat info;
    int problem = 0;
    if (fstat(fd, &info) != 0) {
        problem = errno;
    } else if (!S_ISREG(info.st_mode)) {
        problem = EINVAL;
    } else if (info.st_uid != geteuid()) {
        m_owner = static_cast<long>(info.st_uid);
        problem = EACCES;
    } else if (info.st_nlink != 1) {
        problem = EMLINK;  // also another name's file: its lock is not ours alone to decide
    }
    if (problem != 0) {
        close(fd);
        errno = problem;
        return false;
    }
    m_fd = fd;
    return true;
}

bool FileLockC::Obtain(BooleanT p_Wait) {
    if (m_held) return true;
    if (!open()) return false;
    int result;
    do {
        result = flock(m_fd, LOCK_EX | (p_Wait ? 0 : LOCK_NB));
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        if (errno == EWOULDBLOCK) errno = EAGAIN;
        return false;
    }
    m_held = true;
    return true;
}

void FileLockC::Release() {
    if (!m_held) return;
    flock(m_fd, LOCK_UN);
    m_held = false;
}
