#include "common/cmnlib/GzCopy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

const size_t c_chunkSize = 8192;
// What a file made by a plain create gets when the umask cannot be read.
const mode_t c_fallbackMode = 0600;

// The mode a plain create of the destination would give: 0666 less the
// umask, read without changing it (umask() would race other threads).
mode_t createMode() {
    FILE* status = fopen("/proc/self/status", "re");
    if (status == nullptr) return c_fallbackMode;
    mode_t mode = c_fallbackMode;
    char line[256];
    while (fgets(line, sizeof line, status) != nullptr) {
        if (strncmp(line, "Umask:", 6) == 0) {
            mode = 0666 & ~static_cast<mode_t>(strtoul(line + 6, nullptr, 8));
            break;
        }
    }
    fclose(status);
    return mode;
}

// A new file beside destination, open for writing (close-on-exec, 0600),
// its name in tempName; -1 with errno set when it cannot be made.
int openTemporary(const char* destination, std::string& tempName) {
    std::string path = destination;
    size_t slash = path.rfind('/');
    size_t base = slash == std::string::npos ? 0 : slash + 1;
    std::string pattern = path.substr(0, base) + "." + path.substr(base) + ".XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    int fd = mkostemp(name.data(), O_CLOEXEC);
    if (fd >= 0) tempName = name.data();
    return fd;
}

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

// Gives the finished temporary file its mode, syncs, closes and renames it
// over destination; Z_OK or Z_ERRNO. fd is closed in every case.
int commit(int fd, const std::string& tempName, const char* destination) {
    bool ok = fchmod(fd, createMode()) == 0 && fsync(fd) == 0;
    int saved = errno;
    if (close(fd) != 0 && ok) {
        ok = false;
        saved = errno;
    }
    if (!ok) {
        errno = saved;
        return Z_ERRNO;
    }
    return rename(tempName.c_str(), destination) == 0 ? Z_OK : Z_ERRNO;
}

}  // namespace

int gzcopy(const char* source, const char* destination) {
    FILE* in = fopen(source, "rbe");
    if (in == nullptr) return Z_ERRNO;
    std::string tempName;
    int fd = openTemporary(destination, tempName);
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
        result = commit(fd, tempName, destination);
        saved = errno;
    } else {
        close(fd);
    }
    if (result != Z_OK) unlink(tempName.c_str());
    errno = saved;
    return result;
}

void putShort(FILE* file, uLong value) {
    fputc(static_cast<int>(value & 0xFF), file);
    fputc(static_cast<int>((value >> 8) & 0xFF), file);
}
