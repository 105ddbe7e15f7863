// FlnFileServiceC: questions about files. They answer false, 0, -1 or null
// and record nothing.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "common/cmnlib/CmnFile.h"
#include "common/cmnlib/assert.h"
#include "common/file/FileInfoC.h"
#include "common/file/FileNameText.h"
#include "common/file/FlnFileServiceC.h"

using filename::bytesOf;

namespace {

std::string fullText(const FileNameC* name) { return bytesOf(name->getPath()); }

bool statOf(const std::string& path, struct stat& st, bool follow) {
    int rc;
    do {
        rc = follow ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st);
    } while (rc != 0 && errno == EINTR);
    return rc == 0;
}

bool isRegular(const std::string& path) {
    struct stat st;
    return statOf(path, st, true) && S_ISREG(st.st_mode);
}

bool isDirPath(const std::string& path) {
    struct stat st;
    return statOf(path, st, true) && S_ISDIR(st.st_mode);
}

// Whether a regular file opens with flags (closed at once), else access(mode).
BooleanT mayOpen(const FileNameC* name, int flags, int mode) {
    if (name == nullptr) {
        return 0;
    }
    const std::string path = fullText(name);
    if (isRegular(path)) {
        int fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
        if (fd < 0) {
            return 0;
        }
        ::close(fd);
        return 1;
    }
    return ::access(path.c_str(), mode) == 0;
}

// The size of a single file from its canonical path; -1 when it is no
// regular file.
FileSizeT singleLength(const FileNameC* name) {
    off_t size = 0;
    return FileSize(bytesOf(name->getCanonicalPath()).c_str(), &size) ? size : -1;
}

}  // namespace

BooleanT FlnFileServiceC::isReadable(const FileNameC* name) {
    return mayOpen(name, O_RDONLY, R_OK);
}

BooleanT FlnFileServiceC::isWritable(const FileNameC* name) {
    return mayOpen(name, O_WRONLY, W_OK);
}

BooleanT FlnFileServiceC::isReadOnly(const FileNameC* name) {
    struct stat st;
    return name != nullptr && statOf(fullText(name), st, true) && (st.st_mode & S_IWUSR) == 0;
}

BooleanT FlnFileServiceC::exists(const FileNameC* name) {
    return name != nullptr && ::access(fullText(name).c_str(), F_OK) == 0;
}

BooleanT FlnFileServiceC::isDirectory(const FileNameC* name) {
    if (name == nullptr) {
        return 0;
    }
    const std::string canonical = bytesOf(name->getCanonicalPath());
    return !canonical.empty() && isDirPath(canonical);
}

BooleanT FlnFileServiceC::isLink(const FileNameC* name) {
    struct stat st;
    return name != nullptr && statOf(fullText(name), st, false) && S_ISLNK(st.st_mode);
}

FileNameC* FlnFileServiceC::readLink(const FileNameC* name) {
    if (name == nullptr) {
        return nullptr;
    }
    const std::string path = fullText(name);
    char target[4097];
    ssize_t n;
    do {
        n = ::readlink(path.c_str(), target, 4096);
    } while (n < 0 && errno == EINTR);
    if (n < 0) {
        return nullptr;
    }
    return new FileNameC(StringC(target, static_cast<size_t>(n), StringC::CC_SYS8));
}

BooleanT FlnFileServiceC::isFile(const FileNameC* name) {
    return name != nullptr && isRegular(fullText(name));
}

FileSizeT FlnFileServiceC::length(const FileNameC* name, long* numFiles) {
    if (name == nullptr) {
        return -1;
    }
    if (isDirectory(name)) {
        return treeLength(name, numFiles);
    }
    if (numFiles != nullptr) {
        *numFiles = -1;
    }
    return singleLength(name);
}

// Everything below name, links not followed; a regular file's status gives
// its size at once, anything else is measured as a single file.
FileSizeT FlnFileServiceC::treeLength(const FileNameC* name, long* numFiles) {
    FileSizeT total = 0;
    long count = 0;
    FileListerI* lister = getLister(name, c_listRecursive);
    FileNameC* file = nullptr;
    FileInfoC* info = nullptr;
    while (lister->getNext(file, info) == 0) {
        if (file != nullptr && (info == nullptr || !info->isDirectory())) {
            FileSizeT size = info != nullptr && info->isFile() ? info->size() : singleLength(file);
            if (size >= 0) {
                total += size;
                ++count;
            }
        }
        delete file;
        delete info;
    }
    if (numFiles != nullptr) {
        *numFiles = count;
    }
    return total;
}

time_t FlnFileServiceC::lastModified(const FileNameC* name) {
    struct stat st;
    if (name == nullptr || !statOf(bytesOf(name->getCanonicalPath()), st, true)) {
        return 0;
    }
    return st.st_mtime;
}

FileSizeT FlnFileServiceC::diskFree(const FileNameC* name) {
    if (name == nullptr) {
        CMN_ASSERT_MSG(false, "filename != 0");
        return 0;
    }
    FileNameC current = name->getCanonical();
    std::string path = bytesOf(current.getPath());
    while (!path.empty() && !current.isRoot() && !isDirPath(path)) {
        current = FileNameC(current.getParentPath());
        path = bytesOf(current.getPath());
    }
    off_t avail = 0;
    if (FileSpaceAvail(path.empty() ? "." : path.c_str(), &avail) != 0) {
        return -1;
    }
    return avail;
}

FileInfoC* FlnFileServiceC::getInfo(const FileNameC* name, BooleanT follow_links) {
    struct stat st;
    if (name == nullptr || !statOf(fullText(name), st, follow_links != 0)) {
        return nullptr;
    }
    return FileInfoC::fromStat(st);
}
