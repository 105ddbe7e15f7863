#include "common/cmnlib/OSVersionInfoC.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <sys/utsname.h>

#include "common/cmnlib/assert.h"

namespace {

const char* firstDigit(const char* text_p) {
  while (*text_p != '\0' && (*text_p < '0' || *text_p > '9')) ++text_p;
  return *text_p != '\0' ? text_p : nullptr;
}

bool knownAndSet(int& field) {
  if (field == -1) field = 0;
  return field != 0;
}

}  // namespace

void ParseKernelRelease(const char* release_p, int& major, int& minor) {
  const char* digit_p = release_p != nullptr ? firstDigit(release_p) : nullptr;
  if (digit_p == nullptr) return;
  char* end_p = nullptr;
  major = static_cast<int>(strtol(digit_p, &end_p, 10));
  digit_p = firstDigit(end_p);
  if (digit_p != nullptr) minor = static_cast<int>(strtol(digit_p, nullptr, 10));
}

OSVersionInfoC::OSVersionInfoC()
    : family(OS_UNKNOWN), gui(GUI_UNKNOWN), type(TYPE_UNKNOWN), major(0), minor(0),
      spmajor(0), spminor(0), arch64(-1), wow64(-1) {
  struct utsname names;
  memset(&names, 0, sizeof(names));
  uname(&names);
  gui = GUI_MOTIF;
  ParseKernelRelease(names.release, major, minor);
#if defined(__APPLE__)
  family = OS_MAC;
#else
  family = OS_LINUX;
#endif
}

bool OSVersionInfoC::IsArch64() { return knownAndSet(arch64); }

bool OSVersionInfoC::IsWow64() { return knownAndSet(wow64); }

bool OSVersionInfoC::IsWinXPOrNewer() const {
  return family == OS_WIN32_NT && ((major == 5 && minor > 0) || major > 5);
}

bool OSVersionInfoC::IsVistaOrNewer() const { return family == OS_WIN32_NT && major > 5; }

OSVersionInfoC* OSVersionInfoC::Current() {
  static OSVersionInfoC* vers_p = nullptr;
  static std::once_flag s_once;
  std::call_once(s_once, [] { vers_p = new OSVersionInfoC(); });
  CMN_ASSERT(vers_p != 0);
  return vers_p;
}
