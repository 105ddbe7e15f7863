// UnxFilckerC: the exclusive lock that writers of one INI file take in
// turn, a record lock over the whole of a lock file beside it.
#pragma once

#include <fcntl.h>

#include "common/file/FileNameC.h"

// The holder removes the lock file before it lets the lock go, so a waiter
// that was granted the lock on a file no longer at the path tries again
// with the new one. A lock file left by a process that died holds nobody
// up: the system drops a dead process's record locks. The lock belongs to
// this object's open file (not to the process), so two objects exclude
// each other even within one process. One thread at a time.
class UnxFilckerC {
public:
    explicit UnxFilckerC(const FileNameC& filename);
    // Closes a held descriptor without touching the lock file.
    ~UnxFilckerC();
    UnxFilckerC(const UnxFilckerC&) = delete;
    UnxFilckerC& operator=(const UnxFilckerC&) = delete;

    // One attempt: 0 held, -1 not held (another holds it, or the lock file
    // changed under it), -2 the lock file cannot be opened or created, or
    // is not a regular file of the running user. The lock file is created
    // with mode 0600, never opened through a link, and opening it never
    // waits (a FIFO in its place cannot hang the caller).
    int lockFile();
    // Up to maxWaitSec attempts, sleeping one second after each -1; the
    // last attempt's result (-1 for 0 attempts).
    int lockFile(unsigned int maxWaitSec);
    // Removes the lock file and gives the lock up; false only when closing
    // fails.
    bool releaseFile();
    bool isLocked() const { return m_fd != -1; }

    FileNameC m_filename;
    int m_fd;           // while held, else -1
    struct flock m_fl;  // write lock over the whole file
};
