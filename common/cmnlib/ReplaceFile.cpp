#include "common/cmnlib/ReplaceFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "common/cmnlib/CmnPath.h"
#include "common/cmnlib/CmnTempName.h"

namespace {

const size_t c_chunkSize = 64 * 1024;

// The errno of a failed step, never 0.
int failure() { return errno != 0 ? errno : EIO; }

// Syncs the folder open at p_Fd and closes it: 0, or the errno.
int syncOpened(int p_Fd) {
    if (p_Fd < 0) return failure();
    const int error = fsync(p_Fd) == 0 ? 0 : failure();
    close(p_Fd);
    return error;
}

// Syncs the folder that holds p_Path, as far as it can.
void syncFolderOf(const char* p_Path) {
    const std::string folder = CmnPathParent(p_Path);
    (void)syncOpened(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

}  // namespace

int ReplaceFileOpen(const char* p_Destination, std::string& p_TempName) {
    return CmnTempOpen(p_Destination, 0, p_TempName);
}

int ReplaceFileCommit(int p_Fd, const std::string& p_TempName, const char* p_Destination, mode_t p_Mode) {
    errno = 0;
    bool ok = fchmod(p_Fd, p_Mode) == 0 && fsync(p_Fd) == 0;
    int saved = ok ? 0 : failure();
    if (close(p_Fd) != 0 && ok) {
        ok = false;
        saved = failure();
    }
    if (ok && rename(p_TempName.c_str(), p_Destination) != 0) {
        ok = false;
        saved = failure();
    }
    if (ok) {
        // The file is in place whatever the folder's sync gives.
        syncFolderOf(p_Destination);
        return 0;
    }
    unlink(p_TempName.c_str());
    errno = saved;
    return -1;
}

mode_t ReplaceFileCreateMode(mode_t p_Fallback) {
    FILE* status = fopen("/proc/self/status", "re");
    if (status == nullptr) return ReplaceFileKeptMode(p_Fallback);
    mode_t mode = p_Fallback;
    char line[256];
    while (fgets(line, sizeof line, status) != nullptr) {
        if (strncmp(line, "Umask:", 6) == 0) {
            mode = 0666 & ~static_cast<mode_t>(strtoul(line + 6, nullptr, 8));
            break;
        }
    }
    fclose(status);
    return ReplaceFileKeptMode(mode);
}

mode_t ReplaceFileKeptMode(mode_t p_Mode) { return p_Mode & 0777 & ~static_cast<mode_t>(S_IWGRP | S_IWOTH); }

int ReplaceFileSyncFolder(int p_Folder) {
    return syncOpened(openat(p_Folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

bool ReplaceFileWriteAll(int p_Fd, const char* p_Bytes, size_t p_Size) {
    size_t done = 0;
    while (done < p_Size) {
        errno = 0;
        const ssize_t n = write(p_Fd, p_Bytes + done, p_Size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            errno = failure();
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

int ReplaceFileOpenSource(const char* p_Path) {
    const int fd = open(p_Path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat st;
    int problem = 0;
    if (fstat(fd, &st) != 0) {
        problem = failure();
    } else if (!S_ISREG(st.st_mode)) {
        problem = EINVAL;
    } else if (fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        problem = failure();
    }
    if (problem == 0) return fd;
    close(fd);
    errno = problem;
    return -1;
}

int ReplaceFileCopyFrom(int p_Source, const char* p_Destination) {
    std::string tempName;
    const int out = ReplaceFileOpen(p_Destination, tempName);
    if (out < 0) return -1;
    std::vector<char> chunk(c_chunkSize);
    bool ok = lseek(p_Source, 0, SEEK_SET) == 0;
    while (ok) {
        errno = 0;
        const ssize_t got = read(p_Source, chunk.data(), chunk.size());
        if (got < 0 && errno == EINTR) continue;
        if (got < 0 || (got > 0 && !ReplaceFileWriteAll(out, chunk.data(), static_cast<size_t>(got)))) {
            ok = false;
            break;
        }
        if (got == 0) break;
    }
    if (!ok) {
        const int saved = failure();
        close(out);
        unlink(tempName.c_str());
        errno = saved;
        return -1;
    }
    return ReplaceFileCommit(out, tempName, p_Destination, ReplaceFileCreateMode(0600));
}

int ReplaceFileCopy(const char* p_Source, const char* p_Destination) {
    const int in = ReplaceFileOpenSource(p_Source);
    if (in < 0) return -1;
    const int result = ReplaceFileCopyFrom(in, p_Destination);
    const int saved = errno;
    close(in);
    errno = saved;
    return result;
}
