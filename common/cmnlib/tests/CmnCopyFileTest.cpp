// Copying and renaming files, also across file systems and onto full ones.
#include "common/cmnlib/CmnCopyFile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/cmnlib/tests/ForkChild.h"

namespace {

using cmntest::TempDirT;
using cmntest::readFile;
using cmntest::writeFile;

// A small tmpfs mounted on a temporary directory; mounted() is false where
// the process may not mount.
class TmpfsT {
 public:
  explicit TmpfsT(const char* size_option) {
    std::string options = std::string("size=") + size_option + ",mode=0755";
    m_mounted = !m_dir.path().empty() &&
                mount("tmpfs", m_dir.path().c_str(), "tmpfs", 0, options.c_str()) == 0;
  }
  ~TmpfsT() {
    if (m_mounted) umount2(m_dir.path().c_str(), MNT_DETACH);
  }
  bool mounted() const { return m_mounted; }
  std::string file(const std::string& name) const { return m_dir.file(name); }
  const std::string& path() const { return m_dir.path(); }

 private:
  TempDirT m_dir;
  bool m_mounted;
};

mode_t modeOf(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

// The names in a directory other than "." and "..".
int entryCount(const std::string& dir) {
  DIR* d_p = opendir(dir.c_str());
  if (d_p == nullptr) return -1;
  int count = 0;
  while (dirent* entry_p = readdir(d_p)) {
    if (strcmp(entry_p->d_name, ".") != 0 && strcmp(entry_p->d_name, "..") != 0) ++count;
  }
  closedir(d_p);
  return count;
}

std::string sampleData() {
  std::string data;
  for (int i = 0; i < 30000; ++i) data += static_cast<char>('a' + i % 26);
  return data;  // several 8192-byte blocks and a partial one
}

TEST(CmnCopyFileTest, CopiesDataAndMode) {
  TempDirT dir;
  std::string from = dir.file("from");
  std::string to = dir.file("to");
  ASSERT_TRUE(writeFile(from, sampleData()));
  ASSERT_EQ(0, chmod(from.c_str(), 0751));
  EXPECT_EQ(0, CmnCopyFile(from.c_str(), to.c_str()));
  EXPECT_EQ(sampleData(), readFile(to));
  EXPECT_EQ(0751u, modeOf(to));
  EXPECT_EQ(sampleData(), readFile(from));
  EXPECT_EQ(2, entryCount(dir.path()));
}

TEST(CmnCopyFileTest, ReplacesAnExistingFileAndCopiesEmptyOnes) {
  TempDirT dir;
  std::string from = dir.file("from");
  std::string to = dir.file("to");
  ASSERT_TRUE(writeFile(from, ""));
  ASSERT_TRUE(writeFile(to, "old contents"));
  EXPECT_EQ(0, CmnCopyFile(from.c_str(), to.c_str()));
  EXPECT_EQ("", readFile(to));
}

TEST(CmnCopyFileTest, RelativeDestination) {
  TempDirT dir;
  ASSERT_TRUE(writeFile(dir.file("from"), "data"));
  char here[4096];
  ASSERT_NE(nullptr, getcwd(here, sizeof(here)));
  ASSERT_EQ(0, chdir(dir.path().c_str()));
  int result = CmnCopyFile("from", "to");
  ASSERT_EQ(0, chdir(here));
  EXPECT_EQ(0, result);
  EXPECT_EQ("data", readFile(dir.file("to")));
  EXPECT_EQ(2, entryCount(dir.path()));
}

TEST(CmnCopyFileTest, FailuresLeaveTheDestinationAlone) {
  TempDirT dir;
  std::string to = dir.file("to");
  ASSERT_TRUE(writeFile(to, "old contents"));
  ASSERT_EQ(0, mkdir(dir.file("subdir").c_str(), 0755));
  struct CaseT {
    const char* m_name;
    std::string m_from;
    std::string m_to;
  } const cases[] = {
      {"missing source", dir.file("missing"), to},
      {"source is a directory (read error)", dir.file("subdir"), to},
      {"destination directory missing", to, dir.file("nodir/to")},
      {"destination is a directory", to, dir.file("subdir")},
      {"destination is standard input", to, "-"},
  };
  for (const CaseT& c : cases) {
    SCOPED_TRACE(c.m_name);
    EXPECT_EQ(1, CmnCopyFile(c.m_from.c_str(), c.m_to.c_str()));
    EXPECT_EQ("old contents", readFile(to));
    EXPECT_EQ(2, entryCount(dir.path()));
    EXPECT_EQ(0, entryCount(dir.file("subdir")));
  }
  EXPECT_EQ(1, CmnCopyFile(nullptr, to.c_str()));
  EXPECT_EQ(1, CmnCopyFile(to.c_str(), nullptr));
}

TEST(CmnCopyFileTest, NotEnoughSpaceDoesNothing) {
  TmpfsT small("64k");
  if (!small.mounted()) GTEST_SKIP() << "mounting a tmpfs is not permitted: " << strerror(errno);
  TempDirT dir;
  std::string from = dir.file("big");
  ASSERT_TRUE(writeFile(from, std::string(1024 * 1024, 'b')));
  std::string to = small.file("big");
  EXPECT_EQ(3, CmnCopyFile(from.c_str(), to.c_str()));
  EXPECT_EQ(0, entryCount(small.path()));
}

// A source that is no regular file passes the space check; running out of
// space while writing is a failure that leaves the old destination in place.
TEST(CmnCopyFileTest, ShortWriteIsAFailure) {
  TmpfsT small("64k");
  if (!small.mounted()) GTEST_SKIP() << "mounting a tmpfs is not permitted: " << strerror(errno);
  std::string to = small.file("to");
  ASSERT_TRUE(writeFile(to, "old contents"));
  EXPECT_EQ(1, CmnCopyFile("/dev/zero", to.c_str()));
  EXPECT_EQ("old contents", readFile(to));
  EXPECT_EQ(1, entryCount(small.path()));
}

TEST(RenameFileTest, SameFileSystemRenames) {
  TempDirT dir;
  std::string from = dir.file("from");
  std::string to = dir.file("to");
  ASSERT_TRUE(writeFile(from, "data"));
  struct stat before;
  ASSERT_EQ(0, stat(from.c_str(), &before));
  EXPECT_EQ(0, RenameFile(from.c_str(), to.c_str()));
  struct stat after;
  ASSERT_EQ(0, stat(to.c_str(), &after));
  EXPECT_EQ(before.st_ino, after.st_ino);
  EXPECT_NE(0, access(from.c_str(), F_OK));
  EXPECT_EQ(1, RenameFile(from.c_str(), to.c_str()));
  EXPECT_EQ("data", readFile(to));
}

// Another file system: a tmpfs of our own, or else /dev/shm when it differs
// from /tmp. Empty when there is none.
std::string otherFileSystemDir(const TmpfsT& tmpfs, const TempDirT& dir) {
  if (tmpfs.mounted()) return tmpfs.path();
  struct stat shm;
  struct stat tmp;
  if (stat("/dev/shm", &shm) == 0 && stat(dir.path().c_str(), &tmp) == 0 &&
      shm.st_dev != tmp.st_dev && access("/dev/shm", W_OK) == 0) {
    return "/dev/shm";
  }
  return "";
}

TEST(RenameFileTest, AcrossFileSystemsCopiesAndRemovesTheSource) {
  TmpfsT tmpfs("4m");
  TempDirT dir;
  std::string other = otherFileSystemDir(tmpfs, dir);
  if (other.empty()) GTEST_SKIP() << "no second file system to rename across";
  std::string from = dir.file("from");
  std::string to = other + "/cmn_rename_" + std::to_string(getpid());
  ASSERT_TRUE(writeFile(from, sampleData()));
  ASSERT_EQ(0, chmod(from.c_str(), 0604));
  struct stat from_st;
  struct stat other_st;
  ASSERT_EQ(0, stat(from.c_str(), &from_st));
  ASSERT_EQ(0, stat(other.c_str(), &other_st));
  ASSERT_NE(from_st.st_dev, other_st.st_dev);

  EXPECT_EQ(0, RenameFile(from.c_str(), to.c_str()));
  EXPECT_EQ(sampleData(), readFile(to));
  EXPECT_EQ(0604u, modeOf(to));
  EXPECT_NE(0, access(from.c_str(), F_OK));
  unlink(to.c_str());
}

// When the source cannot be removed after the copy the file has not moved.
TEST(RenameFileTest, UnremovableSourceIsAFailure) {
  if (geteuid() == 0) {
    // Root may remove from any directory, but not from a read-only mount.
    TmpfsT tmpfs("4m");
    if (!tmpfs.mounted()) GTEST_SKIP() << "mounting a tmpfs is not permitted";
    TempDirT dir;
    std::string from = tmpfs.file("from");
    ASSERT_TRUE(writeFile(from, "data"));
    ASSERT_EQ(0, mount(nullptr, tmpfs.path().c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr));
    std::string to = dir.file("to");
    EXPECT_EQ(1, RenameFile(from.c_str(), to.c_str()));
    EXPECT_EQ("data", readFile(from));
    return;
  }
  TmpfsT unused("4m");
  TempDirT dir;
  std::string other = otherFileSystemDir(unused, dir);
  if (other.empty()) GTEST_SKIP() << "no second file system to rename across";
  ASSERT_EQ(0, mkdir(dir.file("ro").c_str(), 0755));
  std::string from = dir.file("ro/from");
  ASSERT_TRUE(writeFile(from, "data"));
  ASSERT_EQ(0, chmod(dir.file("ro").c_str(), 0555));
  std::string to = other + "/cmn_rename_ro_" + std::to_string(getpid());
  EXPECT_EQ(1, RenameFile(from.c_str(), to.c_str()));
  EXPECT_EQ("data", readFile(from));
  unlink(to.c_str());
  chmod(dir.file("ro").c_str(), 0755);
}

}  // namespace
