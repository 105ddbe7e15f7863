// OSVersionInfoC: kernel release parsing and the record of this machine.
#include "common/cmnlib/OSVersionInfoC.h"

#include <gtest/gtest.h>

#include <sys/utsname.h>

namespace {

struct ReleaseCaseT {
  const char* m_release;
  int m_major;
  int m_minor;
};

TEST(OSVersionInfoTest, ParsesTheFirstTwoNumbersOfTheRelease) {
  const ReleaseCaseT cases[] = {
      {"3.10.0-1160.el7.x86_64", 3, 10},
      {"6.1.0-18-amd64", 6, 1},
      {"no digits here", 0, 0},
      {"", 0, 0},
      {"5", 5, 0},
      {"5-", 5, 0},
      {"v4x12", 4, 12},
      {"Darwin 22.6.0", 22, 6},
  };
  for (const ReleaseCaseT& c : cases) {
    SCOPED_TRACE(c.m_release);
    int major = 0;
    int minor = 0;
    ParseKernelRelease(c.m_release, major, minor);
    EXPECT_EQ(c.m_major, major);
    EXPECT_EQ(c.m_minor, minor);
  }
}

TEST(OSVersionInfoTest, RecordOfThisMachine) {
  OSVersionInfoC info;
  EXPECT_EQ(OSVersionInfoC::OS_LINUX, info.OS());
  EXPECT_EQ(OSVersionInfoC::GUI_MOTIF, info.gui);
  EXPECT_EQ(OSVersionInfoC::TYPE_UNKNOWN, info.type);
  EXPECT_EQ(0, info.spmajor);
  EXPECT_EQ(0, info.spminor);
  struct utsname names;
  ASSERT_EQ(0, uname(&names));
  int major = 0;
  int minor = 0;
  ParseKernelRelease(names.release, major, minor);
  EXPECT_EQ(major, info.Major());
  EXPECT_EQ(minor, info.Minor());
  EXPECT_GT(info.Major(), 0);

  EXPECT_EQ(-1, info.arch64);
  EXPECT_FALSE(info.IsArch64());
  EXPECT_EQ(0, info.arch64);
  EXPECT_FALSE(info.IsWow64());
  EXPECT_EQ(0, info.wow64);
  EXPECT_FALSE(info.IsWinXPOrNewer());
  EXPECT_FALSE(info.IsVistaOrNewer());
}

struct WindowsCaseT {
  int m_major;
  int m_minor;
  bool m_xp;
  bool m_vista;
};

TEST(OSVersionInfoTest, WindowsVersionChecks) {
  const WindowsCaseT cases[] = {
      {5, 0, false, false}, {5, 1, true, false}, {6, 0, true, true}, {4, 9, false, false}};
  for (const WindowsCaseT& c : cases) {
    OSVersionInfoC info;
    info.family = OSVersionInfoC::OS_WIN32_NT;
    info.major = c.m_major;
    info.minor = c.m_minor;
    EXPECT_EQ(c.m_xp, info.IsWinXPOrNewer()) << c.m_major << "." << c.m_minor;
    EXPECT_EQ(c.m_vista, info.IsVistaOrNewer()) << c.m_major << "." << c.m_minor;
    info.family = OSVersionInfoC::OS_WIN32_WINDOWS;
    EXPECT_FALSE(info.IsWinXPOrNewer());
    EXPECT_FALSE(info.IsVistaOrNewer());
  }
}

TEST(OSVersionInfoTest, CurrentIsOneRecord) {
  OSVersionInfoC* first_p = OSVersionInfoC::Current();
  ASSERT_NE(nullptr, first_p);
  EXPECT_EQ(first_p, OSVersionInfoC::Current());
  EXPECT_EQ(OSVersionInfoC::OS_LINUX, first_p->OS());
}

}  // namespace
