#include "common/file/RemoveTree.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace {

// One open directory of the walk.
struct LevelT {
    DIR* m_dp;
    std::string m_name;      // the name in its parent; empty for the top
    bool m_ok;               // everything below was removed so far
    bool m_madeWritable;     // force has been applied to this directory
    size_t m_removedInPass;  // entries removed since the last rewind
};

DIR* openDirAt(int parentFd, const char* name) {
    int fd = ::openat(parentFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        return nullptr;
    }
    DIR* dp = ::fdopendir(fd);
    if (dp == nullptr) {
        ::close(fd);
    }
    return dp;
}

bool isPermissionError(int err) { return err == EACCES || err == EPERM; }

// Gives the directory a write bit for each read bit, once.
bool makeWritable(LevelT& level) {
    if (level.m_madeWritable) {
        return false;
    }
    level.m_madeWritable = true;
    struct stat st;
    int fd = ::dirfd(level.m_dp);
    if (::fstat(fd, &st) != 0) {
        return false;
    }
    mode_t mode = st.st_mode & 07777;
    return ::fchmod(fd, mode | ((mode & 0444) >> 1)) == 0;
}

// unlinkat in the directory of level, with force applied on a permission
// failure. A name already gone counts as removed.
bool unlinkIn(LevelT& level, const char* name, int flags, bool force) {
    int fd = ::dirfd(level.m_dp);
    if (::unlinkat(fd, name, flags) == 0 || errno == ENOENT) {
        return true;
    }
    if (force && isPermissionError(errno) && makeWritable(level)) {
        return ::unlinkat(fd, name, flags) == 0 || errno == ENOENT;
    }
    return false;
}

bool isDirEntry(int dirFd, const struct dirent* e) {
    if (e->d_type != DT_UNKNOWN) {
        return e->d_type == DT_DIR;
    }
    struct stat st;
    return ::fstatat(dirFd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
}

class TreeRemoverT {
public:
    TreeRemoverT(const std::string& path, bool force) : m_path(path), m_force(force) {}
    ~TreeRemoverT() {
        for (LevelT& level : m_levels) {
            ::closedir(level.m_dp);
        }
    }

    bool run() {
        DIR* top = openDirAt(AT_FDCWD, m_path.c_str());
        if (top == nullptr) {
            return false;
        }
        m_levels.push_back({top, std::string(), true, false, 0});
        bool ok = true;
        while (!m_levels.empty()) {
            if (!step()) {
                ok = finishLevel() && ok;
            }
        }
        return ok;
    }

private:
    // Handles one entry of the innermost directory; false at its end.
    bool step() {
        LevelT& level = m_levels.back();
        errno = 0;
        struct dirent* e = ::readdir(level.m_dp);
        if (e == nullptr) {
            if (errno != 0) {
                level.m_ok = false;
            }
            return false;
        }
        const char* name = e->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) {
            return true;
        }
        int fd = ::dirfd(level.m_dp);
        if (isDirEntry(fd, e)) {
            DIR* child = openDirAt(fd, name);
            if (child != nullptr) {
                m_levels.push_back({child, name, true, false, 0});
                return true;
            }
            // Replaced by something else since it was read: removed as that.
            if (errno != ELOOP && errno != ENOTDIR) {
                if (errno != ENOENT) {
                    level.m_ok = false;
                }
                return true;
            }
        }
        if (unlinkIn(level, name, 0, m_force)) {
            ++level.m_removedInPass;
        } else {
            level.m_ok = false;
        }
        return true;
    }

    // The innermost directory has been read to its end: remove it (while it
    // is still open) and hand the outcome to its parent. Some file systems
    // skip entries that follow removed ones, so a directory that is not yet
    // empty after a pass that removed something is read once more.
    bool finishLevel() {
        LevelT& level = m_levels.back();
        bool removed;
        if (m_levels.size() == 1) {
            removed = ::rmdir(m_path.c_str()) == 0 || errno == ENOENT;
        } else {
            removed = unlinkIn(m_levels[m_levels.size() - 2], level.m_name.c_str(), AT_REMOVEDIR,
                               m_force);
        }
        if (!removed && errno == ENOTEMPTY && level.m_removedInPass > 0) {
            level.m_removedInPass = 0;
            ::rewinddir(level.m_dp);
            return true;
        }
        const bool ok = removed && level.m_ok;
        ::closedir(level.m_dp);
        m_levels.pop_back();
        if (!m_levels.empty()) {
            if (removed) {
                ++m_levels.back().m_removedInPass;
            }
            if (!ok) {
                m_levels.back().m_ok = false;
            }
            return true;
        }
        return ok;
    }

    const std::string m_path;
    const bool m_force;
    std::vector<LevelT> m_levels;
};

}  // namespace

bool RemoveTree(const std::string& path, bool force) { return TreeRemoverT(path, force).run(); }
