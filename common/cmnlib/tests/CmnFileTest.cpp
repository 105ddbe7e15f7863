// Opening, examining and removing files; directories and the current directory.
#include "common/cmnlib/CmnDir.h"
#include "common/cmnlib/CmnFile.h"
#include "common/cmnlib/CmnSys.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include "common/cmnlib/tests/ForkChild.h"

namespace {

using cmntest::TempDirT;
using cmntest::writeFile;

bool closeOnExec(int fd) { return (fcntl(fd, F_GETFD) & FD_CLOEXEC) != 0; }

// Restores the current directory at the end of a test.
class CwdGuardT {
 public:
  CwdGuardT() : m_fd(open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}
  ~CwdGuardT() {
    if (m_fd >= 0) {
      if (fchdir(m_fd) != 0) ADD_FAILURE() << "cannot restore the current directory";
      close(m_fd);
    }
  }

 private:
  int m_fd;
};

TEST(FopenTest, DashIsStandardInputAndOthersCloseOnExec) {
  EXPECT_EQ(stdin, Fopen("-", "rb"));
  EXPECT_EQ(stdin, Fopen("-", "r"));
  EXPECT_EQ(nullptr, Fopen(nullptr, "rb"));
  TempDirT dir;
  std::string name = dir.file("f");
  FILE* file_p = Fopen(name.c_str(), "wb");
  ASSERT_NE(nullptr, file_p);
  EXPECT_TRUE(closeOnExec(fileno(file_p)));
  EXPECT_EQ(3u, fwrite("abc", 1, 3, file_p));
  EXPECT_EQ(0, fclose(file_p));
  file_p = Fopen(name.c_str(), "rbe");
  ASSERT_NE(nullptr, file_p);
  char buf[4] = {};
  EXPECT_EQ(3u, fread(buf, 1, sizeof(buf), file_p));
  EXPECT_STREQ("abc", buf);
  fclose(file_p);
  EXPECT_EQ(nullptr, Fopen(dir.file("missing").c_str(), "rb"));
}

TEST(OpenTest, DashIsDescriptorZeroAndOthersCloseOnExec) {
  EXPECT_EQ(0, Open("-", O_RDONLY, 0));
  TempDirT dir;
  umask(022);
  int fd = Creat(dir.file("c").c_str(), 0640);
  ASSERT_GE(fd, 0);
  EXPECT_TRUE(closeOnExec(fd));
  EXPECT_EQ(2, write(fd, "hi", 2));
  close(fd);
  struct stat st;
  ASSERT_EQ(0, stat(dir.file("c").c_str(), &st));
  EXPECT_EQ(0640u, st.st_mode & 0777);
  fd = Creat(dir.file("c").c_str(), 0640);
  ASSERT_GE(fd, 0);
  close(fd);
  ASSERT_EQ(0, stat(dir.file("c").c_str(), &st));
  EXPECT_EQ(0, st.st_size);

  fd = Open(dir.file("c").c_str(), O_RDONLY, 0);
  ASSERT_GE(fd, 0);
  EXPECT_TRUE(closeOnExec(fd));
  close(fd);
  EXPECT_EQ(-1, Open(dir.file("missing").c_str(), O_RDONLY, 0));
}

TEST(FileQueryTest, ExistsAndSize) {
  TempDirT dir;
  std::string name = dir.file("data");
  ASSERT_TRUE(writeFile(name, std::string(12345, 'x')));
  EXPECT_TRUE(FileExists(name.c_str()));
  EXPECT_TRUE(FileExists(dir.path().c_str()));
  EXPECT_FALSE(FileExists(dir.file("missing").c_str()));

  off_t size = -1;
  EXPECT_TRUE(FileSize(name.c_str(), &size));
  EXPECT_EQ(12345, size);
  size = -1;
  EXPECT_FALSE(FileSize(dir.path().c_str(), &size));
  EXPECT_EQ(0, size);
  size = -1;
  EXPECT_FALSE(FileSize(dir.file("missing").c_str(), &size));
  EXPECT_EQ(0, size);
}

TEST(FileQueryTest, SpaceAvailable) {
  TempDirT dir;
  off_t avail = -1;
  EXPECT_EQ(0, FileSpaceAvail(dir.path().c_str(), &avail));
  struct statfs fs;
  ASSERT_EQ(0, statfs(dir.path().c_str(), &fs));
  uint64_t blocks = geteuid() == 0 ? fs.f_bfree : fs.f_bavail;
  // Free space changes while tests run; it is of the right order.
  EXPECT_GT(avail, 0);
  EXPECT_LE(static_cast<uint64_t>(avail), (blocks + 1024 * 1024) * fs.f_frsize);
  avail = -1;
  EXPECT_EQ(1, FileSpaceAvail(dir.file("missing").c_str(), &avail));
  EXPECT_EQ(0, avail);
}

TEST(FileQueryTest, RemoveFile) {
  TempDirT dir;
  std::string name = dir.file("gone");
  ASSERT_TRUE(writeFile(name, "x"));
  EXPECT_TRUE(RemoveFile(name.c_str(), false));
  EXPECT_FALSE(FileExists(name.c_str()));
  EXPECT_FALSE(RemoveFile(name.c_str(), true));
}

TEST(DirTest, MkdirChdirRmdirOnCleanedPaths) {
  EXPECT_EQ(-1, Mkdir(nullptr));
  EXPECT_EQ(-1, Chdir(nullptr));
  EXPECT_EQ(-1, Rmdir(nullptr, false));
  TempDirT dir;
  CwdGuardT cwd;
  std::string messy = dir.path() + "//sub///";
  umask(022);
  EXPECT_EQ(0, Mkdir(messy.c_str()));
  struct stat st;
  ASSERT_EQ(0, stat(dir.file("sub").c_str(), &st));
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(0755u, st.st_mode & 0777);
  EXPECT_EQ(-1, Mkdir(messy.c_str()));

  EXPECT_EQ(0, Chdir(messy.c_str()));
  char here[4096];
  ASSERT_NE(nullptr, getcwd(here, sizeof(here)));
  EXPECT_EQ(dir.file("sub"), here);
  EXPECT_EQ(0, Chdir("/"));
  EXPECT_EQ(-1, Chdir(dir.file("missing").c_str()));

  EXPECT_EQ(0, Rmdir(messy.c_str(), true));
  EXPECT_FALSE(FileExists(dir.file("sub").c_str()));
  EXPECT_EQ(-1, Rmdir(messy.c_str(), false));
}

TEST(GetCWDTest, CopiesOnlyWhenItFits) {
  TempDirT dir;
  CwdGuardT cwd;
  ASSERT_EQ(0, chdir(dir.path().c_str()));
  const std::string& path = dir.path();
  const int len = static_cast<int>(path.size());
  char buf[4096];

  memset(buf, 'Z', sizeof(buf));
  EXPECT_EQ(len, GetCWD(buf, path.size() + 1));
  EXPECT_EQ(path, buf);

  memset(buf, 'Z', sizeof(buf));
  EXPECT_EQ(len, GetCWD(buf, path.size()));
  EXPECT_EQ('Z', buf[0]);
  EXPECT_EQ(len, GetCWD(nullptr, sizeof(buf)));

  ASSERT_EQ(0, chdir("/"));
  EXPECT_EQ(1, GetCWD(buf, sizeof(buf)));
  EXPECT_STREQ("/", buf);
}

TEST(GetCWDTest, RemovedDirectoryCopiesNothing) {
  CwdGuardT cwd;
  {
    TempDirT dir;
    ASSERT_EQ(0, chdir(dir.path().c_str()));
  }
  char buf[16] = "Z";
  EXPECT_EQ(-1, GetCWD(buf, sizeof(buf)));
  EXPECT_STREQ("Z", buf);
}

TEST(SysTest, TimeOfDayAndTaskId) {
  timeval tv = {};
  time_t before = time(nullptr);
  EXPECT_EQ(0, GetTimeOfDay(&tv));
  EXPECT_GE(tv.tv_sec, before);
  EXPECT_GE(tv.tv_usec, 0);
  EXPECT_LT(tv.tv_usec, 1000000);
  EXPECT_EQ(static_cast<long>(getpid()), GetTaskId());
}

}  // namespace
