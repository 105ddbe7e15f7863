#include "common/cmnlib/CmnFile.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

FILE* Fopen(const char* fname_p, const char* type_p) {
  if (fname_p == nullptr) return nullptr;
  if (strcmp(fname_p, "-") == 0) return stdin;
  std::string mode = type_p != nullptr ? type_p : "";
  if (mode.find('e') == std::string::npos) mode += 'e';
  return fopen(fname_p, mode.c_str());
}

FILE* FopenFrom(int fd_p) {
    const int own = fcntl(fd_p, F_DUPFD_CLOEXEC, 0);
    if (own < 0) return nullptr;
    FILE* file = lseek(own, 0, SEEK_SET) == 0 ? fdopen(own, "rb") : nullptr;
    if (file == nullptr) {
        const int saved = errno;
        close(own);
        errno = saved;
    }
    return file;
}

int Open(const char* fname_p, int oflag, int mode) {
  if (fname_p != nullptr && strcmp(fname_p, "-") == 0) return 0;
  return open(fname_p, oflag | O_CLOEXEC, mode);
}

int Creat(const char* fname_p, int mode) {
  return open(fname_p, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
}

bool FileExists(const char* filename_p) { return access(filename_p, F_OK) == 0; }

bool FileSize(const char* filename_p, off_t* ret_p) {
  struct stat st;
  bool regular = stat(filename_p, &st) == 0 && S_ISREG(st.st_mode);
  *ret_p = regular ? st.st_size : 0;
  return regular;
}

int FileSpaceAvail(const char* where_p, off_t* ret_p) {
  *ret_p = 0;
  struct statfs fs;
  if (statfs(where_p, &fs) != 0) return 1;
  // The block counts are in fragment units where the file system has them.
  long block_size = fs.f_frsize != 0 ? fs.f_frsize : fs.f_bsize;
  if (block_size < 0) return 1;
  uint64_t blocks = geteuid() == 0 ? fs.f_bfree : fs.f_bavail;
  if (block_size == 0) return 0;
  const uint64_t largest = static_cast<uint64_t>(INT64_MAX);
  uint64_t size = static_cast<uint64_t>(block_size);
  *ret_p = blocks < largest / size ? static_cast<off_t>(blocks * size) : INT64_MAX;
  return 0;
}

bool RemoveFile(const char* filename_p, BooleanT /*force*/) { return remove(filename_p) == 0; }
