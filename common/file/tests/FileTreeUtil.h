// Helpers of the file service, lister and text tests: temporary trees,
// children that run without privileges, and a tmpfs mount.
#pragma once

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "common/cmnlib/tests/ForkChild.h"
#include "common/file/FileNameC.h"
#include "common/file/FileServiceI.h"
#include "common/file/tests/FileTestUtil.h"

namespace filetest {

using cmntest::readFile;
using cmntest::TempDirT;
using cmntest::writeFile;

constexpr uid_t c_nobody = 65534;

inline FileNameC name(const std::string& path) { return FileNameC(s(path)); }

inline bool makeDir(const std::string& path, mode_t mode = 0755) {
    return ::mkdir(path.c_str(), mode) == 0 && ::chmod(path.c_str(), mode) == 0;
}

inline bool makeLink(const std::string& target, const std::string& path) {
    return ::symlink(target.c_str(), path.c_str()) == 0;
}

inline bool present(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

inline mode_t modeOf(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

inline std::vector<std::string> sorted(std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
}

// Runs body() in a child that has given up root for the user and group
// nobody; its result is the child's exit code. 77 tells that privileges
// could not be dropped. dir is made writable for that user first.
template <typename BodyT>
int runUnprivileged(const std::string& dir, BodyT body) {
    if (::chown(dir.c_str(), c_nobody, c_nobody) != 0) {
        return 77;
    }
    fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setgid(c_nobody) != 0 || ::setuid(c_nobody) != 0 ||
            ::geteuid() == 0) {
            _exit(77);
        }
        _exit(body());
    }
    return pid < 0 ? -1 : testsupport::childExitStatus(pid);
}

// Runs body() in a child whose broken preconditions are logged to
// assert.log in dir and the process goes on; its result is the child's
// exit code.
template <typename BodyT>
cmntest::ChildResultT runContinuing(const std::string& dir, BodyT body) {
    return cmntest::runChild(dir, "ASSERT_CONTINUE", body);
}

// A tmpfs mounted on a fresh directory, unmounted again at the end.
class TmpfsT {
public:
    explicit TmpfsT(const std::string& at) : m_path(at) {
        m_mounted = makeDir(at, 0755) && ::mount("none", at.c_str(), "tmpfs", 0, "size=16m") == 0;
    }
    ~TmpfsT() {
        if (m_mounted) {
            ::umount2(m_path.c_str(), MNT_DETACH);
        }
    }
    TmpfsT(const TmpfsT&) = delete;
    TmpfsT& operator=(const TmpfsT&) = delete;
    bool mounted() const { return m_mounted; }

private:
    std::string m_path;
    bool m_mounted;
};

// A fresh temporary tree per test and the process-wide service.
class FileTreeFixture : public ErrBufFixture {
protected:
    std::string at(const std::string& rel) const { return m_dir.file(rel); }
    FileNameC fn(const std::string& rel) const { return name(at(rel)); }

    TempDirT m_dir;
    FileServiceI* m_fs = FileService();
};

}  // namespace filetest
