// FlnFileServiceC: temporary files. Names carry a random number from the
// kernel, and a file is created with O_CREAT|O_EXCL|O_NOFOLLOW and mode
// 0600, so no other user can guess, pre-create or redirect it.
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "common/cmnlib/assert.h"
#include "common/error/api/ErrorCheckpointC.h"
#include "common/file/FileErrors.h"
#include "common/file/FileNameText.h"
#include "common/file/FlnFileServiceC.h"
#include "common/file/TempFileAt.h"

using filename::bytesOf;

namespace {

constexpr long c_maxCandidates = 0x7FFFFFFF;

// A non-negative random number; where the kernel cannot give one, a mix of
// the clock, the process and a counter (the names then stay unique through
// O_EXCL, only less hard to guess).
long long randomNumber() {
    unsigned long long value = 0;
    ssize_t n;
    do {
        n = ::getrandom(&value, sizeof(value), 0);
    } while (n < 0 && errno == EINTR);
    if (n != static_cast<ssize_t>(sizeof(value))) {
        static unsigned long long s_counter = 0;
        struct timespec now;
        ::clock_gettime(CLOCK_REALTIME, &now);
        value = (static_cast<unsigned long long>(now.tv_nsec) << 20) ^
                static_cast<unsigned long long>(now.tv_sec) ^
                (static_cast<unsigned long long>(::getpid()) << 40) ^ ++s_counter;
    }
    return static_cast<long long>(value & 0x7FFFFFFFFFFFFFFFull);
}

// $TMPDIR when it names a directory, else the system's temporary directory.
FileNameC tempDirectory() {
    const char* env = ::getenv("TMPDIR");
    struct stat st;
    if (env != nullptr && *env == '/' && ::stat(env, &st) == 0 && S_ISDIR(st.st_mode)) {
        return FileNameC(StringC(env, StringC::CC_UTF8));
    }
    return FileNameC(StringC(P_tmpdir, StringC::CC_UTF8));
}

}  // namespace

FileNameC* FlnFileServiceC::createTempFile(const StringC& prefix, const StringC& suffix) {
    const FileNameC dir = tempDirectory();
    FileNameC* name = createTempFile(&dir, prefix, suffix, 1);
    if (name == nullptr) {
        CMN_ASSERT_MSG(false, "Failed 'tempnam' call to create temporary filename!");
    }
    return name;
}

FileNameC* FlnFileServiceC::createTempFile(const FileNameC* dir, const StringC& prefix,
                                           const StringC& suffix, BooleanT create) {
    ErrorCheckpointC checkpoint;
    for (long i = 0; i < c_maxCandidates; ++i) {
        const std::string number = std::to_string(randomNumber());
        StringC base = prefix + StringC(number.c_str(), StringC::CC_ASCII) + suffix;
        FileNameC candidate(dir, base);
        const std::string path = bytesOf(candidate.getPath());
        if (!create) {
            struct stat st;
            if (::lstat(path.c_str(), &st) != 0 && errno == ENOENT) {
                return new FileNameC(candidate);
            }
            continue;
        }
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::close(fd);
            return new FileNameC(candidate);
        }
        if (errno != EEXIST) {
            FileSysError(errno);
            FileError(c_errOpenFile, candidate.getPath());
            return nullptr;
        }
        checkpoint.rollback();
    }
    CMN_ASSERT_MSG(false, "Too many temporary files!");
    return nullptr;
}

int CreateTempFileAt(int p_Folder, const std::string& p_Prefix, const std::string& p_Suffix, std::string& p_Name) {
    for (long i = 0; i < c_maxCandidates; ++i) {
        p_Name = p_Prefix + std::to_string(randomNumber()) + p_Suffix;
        const int fd = ::openat(p_Folder, p_Name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    errno = EEXIST;
    return -1;
}
