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

namespace {

const int c_copied = 0;
const int c_failed = 1;
const int c_noSpace = 3;
const size_t c_blockSize = 8192;

// The directory part of path_p, ending in "/" or being ".".
std::string directoryOf(const char* path_p) {
  std::vector<char> in(path_p, path_p + strlen(path_p) + 1);
  std::vector<char> out(in.size() + 2);
  return DirName(in.data(), out.data());
}

bool lacksSpaceFor(const char* from_fname_p, const std::string& to_dir) {
  off_t avail = 0;
  off_t size = 0;
  return FileSpaceAvail(to_dir.c_str(), &avail) == 0 && FileSize(from_fname_p, &size) &&
         size > avail;
}

// Copies every byte of from_p to to_p; false on a read error or short write.
bool copyData(FILE* from_p, FILE* to_p) {
  std::vector<char> block(c_blockSize);
  size_t got;
  while ((got = fread(block.data(), 1, block.size(), from_p)) > 0) {
    if (fwrite(block.data(), 1, got, to_p) != got) return false;
  }
  return ferror(from_p) == 0;
}

// Writes the data into the new temporary file behind to_p with the given mode
// and closes it; false when anything failed. mode_set tells whether the mode
// could be given.
bool writeTemporary(FILE* from_p, FILE* to_p, mode_t mode, bool& mode_set) {
  bool ok = copyData(from_p, to_p) && fflush(to_p) == 0;
  mode_set = fchmod(fileno(to_p), mode) == 0;
  ok = ok && fsync(fileno(to_p)) == 0;
  return fclose(to_p) == 0 && ok;
}

// A new empty file beside the destination, opened for writing; its name in temp_name.
FILE* openTemporary(const std::string& to_dir, std::string& temp_name) {
  std::string pattern = to_dir;
  if (pattern.back() != '/') pattern += '/';
  pattern += ".cmncopy.XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  int fd = mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) return nullptr;
  temp_name = name.data();
  FILE* file_p = fdopen(fd, "wb");
  if (file_p == nullptr) {
    close(fd);
    unlink(temp_name.c_str());
  }
  return file_p;
}

}  // namespace

int CmnCopyFile(const char* from_fname_p, const char* to_fname_p) {
  if (from_fname_p == nullptr || to_fname_p == nullptr || strcmp(to_fname_p, "-") == 0) {
    return c_failed;
  }
  std::string to_dir = directoryOf(to_fname_p);
  if (lacksSpaceFor(from_fname_p, to_dir)) return c_noSpace;
  struct stat from_st;
  if (stat(from_fname_p, &from_st) != 0) return c_failed;
  FILE* from_p = Fopen(from_fname_p, "rb");
  if (from_p == nullptr) return c_failed;
  std::string temp_name;
  FILE* to_p = openTemporary(to_dir, temp_name);
  bool written = false;
  bool mode_set = false;
  if (to_p != nullptr) written = writeTemporary(from_p, to_p, from_st.st_mode & 07777, mode_set);
  if (from_p != stdin && fclose(from_p) != 0) written = false;
  if (to_p == nullptr) return c_failed;
  if (!written || rename(temp_name.c_str(), to_fname_p) != 0) {
    unlink(temp_name.c_str());
    return c_failed;
  }
  // A copy whose mode could not be given stays, but does not count as made.
  return mode_set ? c_copied : c_failed;
}

int RenameFile(const char* from_fname_p, const char* to_fname_p) {
  if (rename(from_fname_p, to_fname_p) == 0) return c_copied;
  int result = CmnCopyFile(from_fname_p, to_fname_p);
  if (result == c_copied && !RemoveFile(from_fname_p, false)) return c_failed;
  return result;
}
