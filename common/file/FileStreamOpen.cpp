// FileStreamC::openFile: open modes, access rights and sharing modes mapped
// onto open flags and whole-file record locks.
//
// The locks are open-file-description locks: a classic fcntl lock belongs
// to the process and vanishes when any descriptor of the file is closed
// anywhere in it, which would silently drop a stream's lock. Description
// locks also conflict with classic fcntl locks (lockf) of other programs.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "common/cmnlib/assert.h"
#include "common/file/FileErrors.h"
#include "common/file/FileNameText.h"
#include "common/file/FileStreamC.h"

#if defined(F_OFD_SETLK)
constexpr int c_lockNoWait = F_OFD_SETLK;
constexpr int c_lockWait = F_OFD_SETLKW;
#else
constexpr int c_lockNoWait = F_SETLK;
constexpr int c_lockWait = F_SETLKW;
#endif

namespace {

bool sharesWrite(FileShareT sharing) {
    return sharing == SHARE_WRITE || sharing == SHARE_READWRITE;
}

// O_RDONLY, O_WRONLY or O_RDWR, widened where the lock or an immediate
// truncation needs more than access gives.
int accessFlags(FileOpenModeT mode, FileAccessT access, FileShareT sharing) {
    int flags = O_RDONLY;
    switch (access) {
        case FACCESS_READ:
            flags = O_RDONLY;
            break;
        case FACCESS_WRITE:
            flags = O_WRONLY;
            break;
        case FACCESS_READWRITE:
            flags = O_RDWR;
            break;
        default:
            CMN_ASSERT_MSG(false, "Invalid access argument");
            break;
    }
    const bool truncatesAtOnce =
        (mode == FMODE_CREATE || mode == FMODE_TRUNCATE) && sharesWrite(sharing);
    if (flags == O_RDONLY && (sharing == SHARE_NONE || truncatesAtOnce)) {
        flags = O_RDWR;  // an exclusive lock and truncation need write access
    } else if (flags == O_WRONLY && sharing == SHARE_READ) {
        flags = O_RDWR;  // a shared lock needs read access
    }
    return flags;
}

// The creation and truncation flags of mode; false for an unknown mode.
// deferTruncate tells that the file is emptied only under the lock.
bool modeFlags(FileOpenModeT mode, FileShareT sharing, int& flags, bool& deferTruncate) {
    deferTruncate = false;
    switch (mode) {
        case FMODE_APPEND:
            flags |= O_CREAT | O_APPEND;
            return true;
        case FMODE_CREATE:
            flags |= O_CREAT;
            break;
        case FMODE_CREATENEW:
            flags |= O_CREAT | O_EXCL;
            return true;
        case FMODE_OPEN:
            return true;
        case FMODE_OPENORCREATE:
            flags |= O_CREAT;
            return true;
        case FMODE_TRUNCATE:
            break;
        default:
            return false;
    }
    if (sharesWrite(sharing)) {
        flags |= O_TRUNC;
    } else {
        deferTruncate = true;
    }
    return true;
}

// 0 or the errno of the failed step.
int lockWholeFile(int fd, FileShareT sharing, bool wait, const std::string& path) {
    struct flock fl = {};
    fl.l_type = sharing == SHARE_NONE ? F_WRLCK : F_RDLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = 0;
    fl.l_len = 0;
    fl.l_pid = 0;  // required for description locks
    int r;
    do {
        r = fcntl(fd, wait ? c_lockWait : c_lockNoWait, &fl);
    } while (r != 0 && errno == EINTR);
    if (r != 0) {
        return errno == EACCES ? EAGAIN : errno;
    }
    // What is locked must still be what the name names: a file replaced or
    // removed while we waited is not the one the caller asked for.
    struct stat locked;
    struct stat named;
    if (fstat(fd, &locked) != 0 || stat(path.c_str(), &named) != 0 ||
        locked.st_dev != named.st_dev || locked.st_ino != named.st_ino) {
        return EAGAIN;
    }
    return 0;
}

// 0 or the errno of the failed truncation.
int truncateLocked(int fd, int flags, const std::string& path) {
    int r;
    do {
        r = (flags & O_ACCMODE) != O_RDONLY ? ftruncate(fd, 0) : truncate(path.c_str(), 0);
    } while (r != 0 && errno == EINTR);
    return r != 0 ? errno : 0;
}

IOStreamC* openFailure(int err, const StringC& name) {
    FileSysError(err);
    FileError(c_errOpenFile, name);
    return nullptr;
}

}  // namespace

IOStreamC* FileStreamC::openFile(const FileNameC& name, FileOpenModeT mode, FileAccessT access,
                                 FileShareT sharing, bool wait_for_lock) {
    const StringC fullText = name.getPath();
    if (mode == FMODE_APPEND && (access & FACCESS_WRITE) == 0) {
        FileError(c_errAppendNoWrite, fullText);
        return nullptr;
    }
    int flags = accessFlags(mode, access, sharing);
    bool deferTruncate = false;
    if (!modeFlags(mode, sharing, flags, deferTruncate)) {
        return openFailure(EBADF, fullText);
    }
    const std::string path = filename::bytesOf(fullText);
    int fd;
    do {
        fd = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        return openFailure(errno, fullText);
    }
    int err = 0;
    if (sharing == SHARE_NONE || sharing == SHARE_READ) {
        err = lockWholeFile(fd, sharing, wait_for_lock, path);
    }
    if (err == 0 && deferTruncate) {
        err = truncateLocked(fd, flags, path);
    }
    if (err != 0) {
        openFailure(err, fullText);
        (void)::close(fd);  // released even when interrupted
        return nullptr;
    }
    FileStreamC* stream = new FileStreamC(fd, mode, access, sharing);
    if (mode == FMODE_APPEND && stream->seek(0, FROM_END) < 0) {
        delete stream;
        return nullptr;
    }
    return stream;
}
