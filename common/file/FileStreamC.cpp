// The stream operations of FileStreamC and its descriptor helpers.
#include "common/file/FileStreamC.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "common/cmnlib/assert.h"
#include "common/file/FileErrors.h"

FileStreamC::FileStreamC(NativeFileDescT fd, FileOpenModeT p_mode, FileAccessT p_access,
                         FileShareT sharing)
    : fileHandle(fd), mode(p_mode), access(p_access) {
    (void)sharing;
}

FileStreamC::~FileStreamC() { (void)close(); }

ErrorT FileStreamC::close() {
    if (!NativeDescIsValid(fileHandle)) {
        return 0;
    }
    ErrorT result = CloseNativeDesc(fileHandle);
    fileHandle = InvalidNativeDesc();
    return result;
}

bool FileStreamC::canRead() {
    return NativeDescIsValid(fileHandle) && (access & FACCESS_READ) != 0;
}

bool FileStreamC::canWrite() {
    return NativeDescIsValid(fileHandle) && (access & FACCESS_WRITE) != 0;
}

bool FileStreamC::canSeek() { return NativeDescIsValid(fileHandle); }

FileXferT FileStreamC::read(U8BitT* buf, FileXferT n) {
    if (!canRead()) {
        FileError(c_errStreamNoRead);
        return -1;
    }
    if (n <= 0) {
        return 0;
    }
    ssize_t got;
    do {
        got = ::read(fileHandle, buf, static_cast<size_t>(n));
    } while (got < 0 && errno == EINTR);
    if (got < 0) {
        FileSysError(errno);
        return -1;
    }
    return got;
}

ErrorT FileStreamC::write(const U8BitT* buf, FileXferT n) {
    if (!canWrite()) {
        return FileError(c_errStreamNoWrite);
    }
    return WriteNativeDesc(fileHandle, buf, n);
}

FileSizeT FileStreamC::seek(FileSizeT offset, WhenceT whence) {
    if (!canSeek()) {
        FileError(c_errStreamNoSeek);
        return -1;
    }
    int how = SEEK_SET;
    switch (whence) {
        case FROM_BEGINNING:
            how = SEEK_SET;
            break;
        case FROM_CURRENT:
            how = SEEK_CUR;
            break;
        case FROM_END:
            how = SEEK_END;
            break;
        default:
            CMN_ASSERT_MSG(false, "Invalid whence value");
            break;
    }
    errno = 0;
    off_t at = lseek(fileHandle, static_cast<off_t>(offset), how);
    if (at < 0 && errno != 0) {
        FileSysError(errno);
        return -1;
    }
    return static_cast<FileSizeT>(at);
}

FileSizeT FileStreamC::length() { return NativeDescLength(fileHandle); }

ErrorT FileStreamC::setLength(FileSizeT n) {
    if (!canWrite() || !canSeek()) {
        return FileError(c_errStreamNoResize);
    }
    int r;
    do {
        r = ftruncate(fileHandle, static_cast<off_t>(n));
    } while (r != 0 && errno == EINTR);
    return r != 0 ? FileSysError(errno) : 0;
}

ErrorT FileStreamC::flush() {
    if (!canWrite()) {
        return 0;
    }
    return fsync(fileHandle) != 0 ? FileSysError(errno) : 0;
}

ErrorT FileStreamC::CloseNativeDesc(NativeFileDescT fd) {
    // Linux releases the descriptor even when close is interrupted; a second
    // close could hit a descriptor another thread has opened meanwhile.
    if (::close(fd) != 0 && errno != EINTR) {
        return FileSysError(errno);
    }
    return 0;
}

ErrorT FileStreamC::InheritNativeDesc(NativeFileDescT fd, bool inherit) {
    int flags = fcntl(fd, F_GETFD);
    if (flags < 0) {
        return FileSysError(errno);
    }
    flags = inherit ? (flags & ~FD_CLOEXEC) : (flags | FD_CLOEXEC);
    if (fcntl(fd, F_SETFD, flags) < 0) {
        return FileSysError(errno);
    }
    return 0;
}

FileSizeT FileStreamC::NativeDescLength(NativeFileDescT fd) {
    if (!NativeDescIsValid(fd)) {
        FileError(c_errStreamLength);
        return -1;
    }
    struct stat st;
    if (fstat(fd, &st) != 0) {
        FileSysError(errno);
        return -1;
    }
    return static_cast<FileSizeT>(st.st_size);
}

ErrorT FileStreamC::WriteNativeDesc(NativeFileDescT fd, const U8BitT* buf, FileXferT n) {
    while (n > 0) {
        ssize_t put = ::write(fd, buf, static_cast<size_t>(n));
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put <= 0) {
            // A write that moves nothing would loop for ever; it is a failure.
            return FileSysError(put < 0 ? errno : EIO);
        }
        buf += put;
        n -= put;
    }
    return 0;
}
