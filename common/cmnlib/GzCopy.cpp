#include "common/cmnlib/GzCopy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/cmnlib/CmnFile.h"
#include "common/cmnlib/ReplaceFile.h"

namespace {

const size_t c_chunkSize = 8192;
// What a file made by a plain create gets when the umask cannot be read.
const mode_t c_fallbackMode = 0600;

// Compresses every byte of source into gz; Z_OK, Z_ERRNO on a read error, or
// the library's error number when a write is not taken whole.
int compressAll(FILE* source, gzFile gz) {
    char chunk[c_chunkSize];
    for (;;) {
        size_t got = fread(chunk, 1, sizeof chunk, source);
        if (got > 0 && gzwrite(gz, chunk, static_cast<unsigned>(got)) != static_cast<int>(got)) {
            int err = Z_OK;
            gzerror(gz, &err);
            return err != Z_OK ? err : Z_ERRNO;
        }
        if (ferror(source)) return Z_ERRNO;
        if (got < sizeof chunk) return Z_OK;
    }
}

// The result for a destination that cannot be opened; errno becomes saved.
int openFailure(int saved) {
    errno = saved;
    return saved != 0 ? Z_ERRNO : Z_MEM_ERROR;
}

// Writes source into the gzip stream over a duplicate of fd and closes that
// stream (trailer written); fd itself stays open so it can be synced.
int writeGzip(FILE* source, int fd) {
    int gzFd = fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (gzFd < 0) return Z_ERRNO;
    errno = 0;
    gzFile gz = gzdopen(gzFd, "wb");
    if (gz == nullptr) {
        int saved = errno;
        close(gzFd);
        return openFailure(saved);
    }
    int result = compressAll(source, gz);
    int saved = errno;
    int closed = gzclose(gz);
    if (result != Z_OK) {
        errno = saved;
        return result;
    }
    return closed;
}

}  // namespace

int gzcopyFrom(int source, const char* destination) {
    FILE* in = FopenFrom(source);
    if (in == nullptr) return Z_ERRNO;
    std::string tempName;
    int fd = ReplaceFileOpen(destination, tempName);
    if (fd < 0) {
        int saved = errno;
        fclose(in);
        return openFailure(saved);
    }
    int result = writeGzip(in, fd);
    int saved = errno;
    if (fclose(in) != 0 && result == Z_OK) {
        result = Z_ERRNO;
        saved = errno;
    }
    if (result == Z_OK) {
        result = ReplaceFileCommit(fd, tempName, destination, ReplaceFileCreateMode(c_fallbackMode)) == 0 ? Z_OK
                                                                                                         : Z_ERRNO;
        saved = errno;
    } else {
        close(fd);
        unlink(tempName.c_str());
    }
    errno = saved;
    return result;
}

int gzcopy(const char* source, const char* destination) {
    const int in = ReplaceFileOpenSource(source);
    if (in < 0) return Z_ERRNO;
    const int result = gzcopyFrom(in, destination);
    const int saved = errno;
    close(in);
    errno = saved;
    return result;
}

void putShort(FILE* file, uLong value) {
    fputc(static_cast<int>(value & 0xFF), file);
    fputc(static_cast<int>((value >> 8) & 0xFF), file);
}
