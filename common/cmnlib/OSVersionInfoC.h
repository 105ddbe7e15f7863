// OSVersionInfoC: the kind and kernel version of the running operating system.
#pragma once

class OSVersionInfoC {
 public:
  enum { OS_UNKNOWN = 0, OS_MSDOS = 1, OS_WIN16 = 2, OS_WIN32_WINDOWS = 3, OS_WIN32_NT = 4,
         OS_MAC = 5, OS_OS2 = 6, OS_AIX = 7, OS_DIGITAL = 8, OS_HPUX = 9, OS_LINUX = 10,
         OS_SUNOS = 11 };
  enum { GUI_UNKNOWN = 0, GUI_WIN31 = 1, GUI_WIN95 = 2, GUI_MAC = 3, GUI_PM = 4,
         GUI_MOTIF = 5, GUI_WIM = 6, GUI_DOS = 7 };
  enum { TYPE_UNKNOWN = 0, TYPE_WORKSTATION = 1, TYPE_DOMAIN_CONTROLLER = 2,
         TYPE_SERVER = 3 };

  // Fills the record from uname.
  OSVersionInfoC();
  ~OSVersionInfoC() {}

  int OS() const { return family; }
  int Major() const { return major; }
  int Minor() const { return minor; }
  // An unknown (-1) field becomes 0 and the answer is false.
  bool IsArch64();
  bool IsWow64();
  bool IsWinXPOrNewer() const;
  bool IsVistaOrNewer() const;

  // The process-wide record, made on the first call and never freed.
  static OSVersionInfoC* Current();

  int family;
  int gui;
  int type;
  int major;
  int minor;
  int spmajor;
  int spminor;
  int arch64;  // -1 not yet known, 0 or 1
  int wow64;   // -1 not yet known, 0 or 1
};

// The first decimal number of a kernel release text into major and the next
// one after it into minor; each stays 0 when there is none.
void ParseKernelRelease(const char* release_p, int& major, int& minor);
