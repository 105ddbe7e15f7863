// FlnFileServiceC: permissions, times, attributes, directories and renaming.
// The single-call operations return 0xE0000000 | (errno & 0xFFFF) without
// recording it.
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "common/cmnlib/assert.h"
#include "common/file/FileNameText.h"
#include "common/file/FileServiceErrors.h"
#include "common/file/FlnFileServiceC.h"

using filename::bytesOf;

namespace {

ErrorT lastSysError() { return errno != 0 ? errnoResult(errno) : c_errFailure; }

}  // namespace

BooleanT FlnFileServiceC::setReadOnly(const FileNameC* name, BooleanT state) {
    if (name == nullptr) {
        return 0;
    }
    const std::string path = bytesOf(name->getPath());
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) {
        return 0;
    }
    mode_t mode = st.st_mode & 07777;
    if (state) {
        mode &= ~static_cast<mode_t>(0222);
    } else {
        mode |= (mode & 0444) >> 1;  // each write bit whose read bit is set
    }
    return ::chmod(path.c_str(), mode) == 0;
}

ErrorT FlnFileServiceC::setLastModified(const FileNameC* name, time_t when) {
    if (name == nullptr || when < 0) {
        CMN_ASSERT_MSG(false, "filename != 0 && when >= 0");
        return c_errSetTimeArgs;
    }
    const std::string path = bytesOf(name->getCanonicalPath());
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) {
        return lastSysError();
    }
    struct utimbuf times;
    times.actime = st.st_atime;
    times.modtime = when;
    return ::utime(path.c_str(), &times) == 0 ? 0 : lastSysError();
}

ErrorT FlnFileServiceC::cloneAttributes(const FileNameC* from, const FileNameC* to) {
    if (from == nullptr || to == nullptr) {
        return c_errBadArgument;
    }
    const std::string target = bytesOf(to->getPath());
    struct stat st;
    if (::stat(bytesOf(from->getPath()).c_str(), &st) != 0 ||
        ::chmod(target.c_str(), st.st_mode & 07777) != 0 ||
        ::chown(target.c_str(), st.st_uid, st.st_gid) != 0) {
        return lastSysError();
    }
    return 0;
}

BooleanT FlnFileServiceC::mkdir(const FileNameC* name, BooleanT recursive) {
    if (name == nullptr || name->isRoot()) {
        return 0;
    }
    if (name->getCanonicalPath().isEmpty()) {
        return 1;  // the current directory
    }
    const std::string path = bytesOf(name->getPath());
    if (::mkdir(path.c_str(), 0777) == 0) {
        return 1;
    }
    if (errno == EEXIST) {
        return isDirectory(name);
    }
    if (errno != ENOENT || !recursive) {
        return 0;
    }
    FileNameC parent = name->getParent();
    if (!mkdir(&parent, 1)) {
        return 0;
    }
    return ::mkdir(path.c_str(), 0777) == 0 || (errno == EEXIST && isDirectory(name));
}

ErrorT FlnFileServiceC::rename(const FileNameC* from, const FileNameC* to) {
    if (from == nullptr || to == nullptr) {
        return c_errBadArgument;
    }
    if (::rename(bytesOf(from->getPath()).c_str(), bytesOf(to->getPath()).c_str()) == 0) {
        return 0;
    }
    if (errno != EXDEV || !isFile(from)) {
        return lastSysError();
    }
    return moveAcross(from, to);
}

// A regular file moved to another file system: copied with its mode, owner
// and modification time, then the source removed. A copy that fails after
// the destination was opened leaves no partial destination behind.
ErrorT FlnFileServiceC::moveAcross(const FileNameC* from, const FileNameC* to) {
    ErrorT err = copyFile(from, to, nullptr, nullptr);
    if (err == c_errCopyRead || err == c_errCopyWrite) {
        ::unlink(bytesOf(to->getPath()).c_str());
    }
    if (failed(err)) {
        return err;
    }
    static_cast<void>(cloneAttributes(from, to));
    static_cast<void>(setLastModified(to, lastModified(from)));
    if (::remove(bytesOf(from->getPath()).c_str()) != 0) {
        return lastSysError();
    }
    return 0;
}

ErrorT FlnFileServiceC::renameOnReboot(const FileNameC& from, const FileNameC& to) {
    CMN_ASSERT_MSG(false, "Cannot delay renaming until reboot on this platform");
    return rename(&from, &to);
}
