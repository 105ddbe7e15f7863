#include "common/cmnlib/CmnPath.h"

#include <cstring>

#include "common/cmnlib/CmnString.h"

namespace {

// The length of path_p without its trailing "/" (the first character stays).
size_t lengthWithoutTrailingSlashes(const char* path_p) {
  size_t len = strlen(path_p);
  while (len > 1 && path_p[len - 1] == '/') --len;
  return len;
}

// Cuts suffix_p off the end of text_p when it ends it.
void cutSuffix(char* text_p, const char* suffix_p) {
  if (suffix_p == nullptr) return;
  size_t len = strlen(text_p);
  size_t suffix_len = strlen(suffix_p);
  if (suffix_len <= len && strcmp(text_p + len - suffix_len, suffix_p) == 0) {
    text_p[len - suffix_len] = '\0';
  }
}

}  // namespace

std::string CmnPathParent(const std::string& p_Path) {
  const size_t slash = p_Path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : p_Path.substr(0, slash);
}

std::string CmnPathBase(const std::string& p_Path) {
  return p_Path.substr(p_Path.rfind('/') + 1);
}

void CmnPathAppendParts(std::string& p_Out, const std::string& p_Path) {
  size_t at = 0;
  while (at <= p_Path.size()) {
    size_t end = p_Path.find('/', at);
    if (end == std::string::npos) end = p_Path.size();
    const std::string part = p_Path.substr(at, end - at);
    if (!part.empty() && part != ".") {
      if (!p_Out.empty() && p_Out.back() != '/') p_Out += '/';
      p_Out += part;
    }
    at = end + 1;
  }
}

char* BaseNameP(char* in_p) {
  char* slash_p = strrchr(in_p, '/');
  return slash_p != nullptr ? slash_p + 1 : in_p;
}

char* BaseName(char* in_p, char* out_p, char* suffix_p) {
  if (in_p == nullptr) return nullptr;
  bool in_place = out_p == nullptr || out_p == in_p;
  char* work_p = in_place ? in_p : StrDup(in_p);
  work_p[lengthWithoutTrailingSlashes(work_p)] = '\0';
  char* component_p = BaseNameP(work_p);
  char* result_p = in_place ? in_p : out_p;
  memmove(result_p, component_p, strlen(component_p) + 1);
  if (!in_place) delete[] work_p;
  cutSuffix(result_p, suffix_p);
  return result_p;
}

char* DirName(char* in_p, char* out_p) {
  if (in_p == nullptr) return nullptr;
  bool in_place = out_p == nullptr || out_p == in_p;
  size_t len = lengthWithoutTrailingSlashes(in_p);
  size_t slash = len;
  while (slash > 0 && in_p[slash - 1] != '/') --slash;
  if (slash > 0) {
    // slash is the length of the text up to and including the last "/".
    if (in_place) {
      in_p[slash] = '\0';
      return in_p;
    }
    memcpy(out_p, in_p, slash);
    out_p[slash] = '\0';
    return out_p;
  }
  if (in_place && in_p[0] == '\0') return nullptr;
  char* result_p = in_place ? in_p : out_p;
  strcpy(result_p, ".");
  return result_p;
}

char* DirFileName(char* in_p, char* out_p) { return DirName(in_p, out_p); }

char* DirToFileName(char* in_dirname_p, char* out_filename_p) {
  if (in_dirname_p == nullptr || out_filename_p == nullptr) return out_filename_p;
  memmove(out_filename_p, in_dirname_p, strlen(in_dirname_p) + 1);
  return out_filename_p;
}

char* FixUpPath(const char* fname_p) {
  if (fname_p == nullptr) return nullptr;
  char* fixed_p = new char[strlen(fname_p) + 1];
  size_t len = 0;
  for (const char* from_p = fname_p; *from_p != '\0'; ++from_p) {
    if (*from_p == '/' && len > 0 && fixed_p[len - 1] == '/') continue;
    fixed_p[len++] = *from_p;
  }
  if (len > 1 && fixed_p[len - 1] == '/') --len;
  fixed_p[len] = '\0';
  return fixed_p;
}
