// An exclusive lock on a file of this user's: the single-instance lock of a
// program whose runs share one data folder. Only who may write in the folder
// can make or hold the file, and the system frees the lock when its holder
// ends, however it ends.
#pragma once

#include <sys/types.h>

#include <string>

#include "common/string/api/BasicTypes.h"

class FileLockC {
public:
    // Opens nothing yet; p_Path names the lock file.
    explicit FileLockC(const std::string& p_Path);
    // Closes the file, which frees the lock.
    ~FileLockC();

    // Takes the lock, waiting for it when p_Wait is true. The file is made
    // (mode 0600) when missing and used only when it is a regular file of
    // the effective user with one name, never through a link. False with
    // errno set when the lock is not taken: EAGAIN another holds it (no
    // wait), EACCES the file is another user's (see Owner), EINVAL it is no
    // regular file, EMLINK it has a second name (a hard link), else the
    // system's reason.
    bool Obtain(BooleanT p_Wait);
    // Gives the lock back; nothing when none is held.
    void Release();

    const std::string& Path() const { return m_path; }
    // The lock file's descriptor while the lock is held, else -1.
    int Descriptor() const { return m_held ? m_fd : -1; }
    // The owner of a file refused as another user's; -1 otherwise.
    long Owner() const { return m_owner; }

    FileLockC(const FileLockC&) = delete;
    FileLockC& operator=(const FileLockC&) = delete;

private:
    bool open();

    std::string m_path;
    int m_fd;      // -1 while not open
    long m_owner;  // see Owner
    bool m_held;
};
