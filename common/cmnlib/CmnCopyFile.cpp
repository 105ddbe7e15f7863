#include "common/cmnlib/CmnCopyFile.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "common/cmnlib/CmnFile.h"
#include "common/cmnlib/CmnPath.h"
#include "common/cmnlib/ReplaceFile.h"

namespace {

const int c_copied = 0;
const int c_failed = 1;
const int c_noSpace = 3;
const size_t c_blockSize = 8192;

bool lacksSpaceFor(const char* from_fname_p, const std::string& to_dir) {
  off_t avail = 0;
  off_t size = 0;
  return FileSpaceAvail(to_dir.c_str(), &avail) == 0 && FileSize(from_fname_p, &size) &&
         size > avail;
}

// Copies every byte of from_p to the descriptor to_fd; false on a read
// error or a short write.
bool copyData(FILE* from_p, int to_fd) {
  std::vector<char> block(c_blockSize);
  size_t got;
  while ((got = fread(block.data(), 1, block.size(), from_p)) > 0) {
    if (!ReplaceFileWriteAll(to_fd, block.data(), got)) return false;
  }
  return ferror(from_p) == 0;
}

}  // namespace

int CmnCopyFile(const char* from_fname_p, const char* to_fname_p) {
  if (from_fname_p == nullptr || to_fname_p == nullptr || strcmp(to_fname_p, "-") == 0) {
    return c_failed;
  }
  if (lacksSpaceFor(from_fname_p, CmnPathParent(to_fname_p))) return c_noSpace;
  struct stat from_st;
  if (stat(from_fname_p, &from_st) != 0) return c_failed;
  FILE* from_p = Fopen(from_fname_p, "rb");
  if (from_p == nullptr) return c_failed;
  std::string temp_name;
  const int to_fd = ReplaceFileOpen(to_fname_p, temp_name);
  bool written = to_fd >= 0 && copyData(from_p, to_fd);
  if (from_p != stdin && fclose(from_p) != 0) written = false;
  if (to_fd < 0) return c_failed;
  if (!written) {
    close(to_fd);
    unlink(temp_name.c_str());
    return c_failed;
  }
  // The copy takes its name only with the source's mode.
  const mode_t mode = from_st.st_mode & 07777;
  return ReplaceFileCommit(to_fd, temp_name, to_fname_p, mode) == 0 ? c_copied : c_failed;
}

int RenameFile(const char* from_fname_p, const char* to_fname_p) {
  if (rename(from_fname_p, to_fname_p) == 0) return c_copied;
  int result = CmnCopyFile(from_fname_p, to_fname_p);
  if (result == c_copied && !RemoveFile(from_fname_p, false)) return c_failed;
  return result;
}
