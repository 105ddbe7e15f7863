#include "common/cmnlib/CmnDir.h"

#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include "common/cmnlib/CmnPath.h"

namespace {

const size_t c_cwdBufferSize = 4096;

// Runs call on the cleaned-up copy of dir_p.
template <typename CallT>
int onFixedPath(const char* dir_p, CallT call) {
  if (dir_p == nullptr) return -1;
  char* fixed_p = FixUpPath(dir_p);
  int result = call(fixed_p);
  delete[] fixed_p;
  return result;
}

}  // namespace

int Mkdir(const char* dir_p) {
  return onFixedPath(dir_p, [](const char* path_p) { return mkdir(path_p, 0777); });
}

int Chdir(const char* dir_p) {
  return onFixedPath(dir_p, [](const char* path_p) { return chdir(path_p); });
}

int Rmdir(const char* dir_p, BooleanT /*force*/) {
  return onFixedPath(dir_p, [](const char* path_p) { return rmdir(path_p); });
}

int GetCWD(char* path_p, size_t limit) {
  char work[c_cwdBufferSize];
  if (getcwd(work, sizeof(work)) == nullptr) return -1;
  size_t len = strlen(work);
  while (len > 1 && work[len - 1] == '/') work[--len] = '\0';
  if (path_p != nullptr && len + 1 <= limit) memcpy(path_p, work, len + 1);
  return static_cast<int>(len);
}
