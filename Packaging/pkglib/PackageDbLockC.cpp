#include "Packaging/pkglib/PackageDbLockC.h"

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "Packaging/pkglib/PkgErrors.h"
#include "common/cmnlib/CmnOwnFile.h"
#include "common/file/FileErrors.h"
#include "common/process/ProcessC.h"

namespace {

#ifdef F_OFD_SETLK
constexpr int c_setLock = F_OFD_SETLK;
#else
constexpr int c_setLock = F_SETLK;
#endif

// The longest pause between two tries while another builder holds the lock.
constexpr long long c_longestPauseMs = 500;

std::atomic<long long>& waitSetting() {
    static std::atomic<long long> s_waitMs(-1);
    return s_waitMs;
}

long long nowMs() {
    struct timespec now = {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

void pause(long long ms) {
    struct timespec span = {static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000};
    while (nanosleep(&span, &span) != 0 && errno == EINTR) {
    }
}

bool heldByAnother(int err) { return err == EAGAIN || err == EACCES; }

}  // namespace

PackageDbLockC::PackageDbLockC(const StringC& p_Db) : m_Db(p_Db), m_Fd(-1) {
    const UTF8T* bytes = p_Db.utf8();
    m_Path.assign(reinterpret_cast<const char*>(bytes), p_Db.utf8Bytes());
    p_Db.utf8Release(bytes);
    m_Path += ".lock";
}

PackageDbLockC::~PackageDbLockC() { close(); }

void PackageDbLockC::close() {
    if (m_Fd >= 0) ::close(m_Fd);
    m_Fd = -1;
}

void PackageDbLockC::SetWait(MillisecondsC p_Wait) {
    waitSetting().store(static_cast<long long>(p_Wait.get()));
}

MillisecondsC PackageDbLockC::Wait() {
    const long long set = waitSetting().load();
    return set >= 0 ? MillisecondsC(static_cast<unsigned long>(set)) : ProcessC::GetDefaultTimeout();
}

ErrorT PackageDbLockC::Take() {
    close();
    std::string why;
    m_Fd = CmnOpenOwnFile(m_Path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600, true, &why);
    if (m_Fd < 0) return notOpened(errno, why);
    struct flock lock = {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    if (fcntl(m_Fd, c_setLock, &lock) == 0) return 0;
    if (!heldByAnother(errno)) return notOpened(errno, std::string());
    ArgListC args;
    args << m_Db;
    const ErrorT busy = PkgError(c_errPkgDbBusy, args);
    const int waited = waitForLock();
    close();
    if (waited == 0) return busy;
    if (waited != ETIMEDOUT) return notOpened(waited, std::string());
    ArgListC late;
    late << StringC(m_Path.c_str(), StringC::CC_UTF8)
         << static_cast<int>((Wait().get() + 999) / 1000);
    return PkgError(c_errPkgDbLockWait, late);
}

ErrorT PackageDbLockC::notOpened(int p_Errno, const std::string& p_Why) {
    close();
    if (p_Why.empty()) {
        (void)FileSysError(p_Errno);
    } else {
        ArgListC words;
        words << StringC(m_Path.c_str(), StringC::CC_UTF8) << StringC(p_Why.c_str(), StringC::CC_UTF8);
        (void)PkgError(c_errPkgDbLockRefused, words);
    }
    ArgListC args;
    args << m_Db;
    return PkgError(c_errPkgDbCreate, args);
}

int PackageDbLockC::waitForLock() {
    const long long deadline = nowMs() + static_cast<long long>(Wait().get());
    long long pauseMs = 10;
    for (;;) {
        struct flock lock = {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        if (fcntl(m_Fd, c_setLock, &lock) == 0) return 0;
        if (!heldByAnother(errno) && errno != EINTR) return errno;
        const long long left = deadline - nowMs();
        if (left <= 0) return ETIMEDOUT;
        pause(pauseMs < left ? pauseMs : left);
        if (pauseMs < c_longestPauseMs) pauseMs *= 2;
    }
}
