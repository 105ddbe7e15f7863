#include "common/file/PathTrustWalk.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <deque>
#include <utility>
#include <vector>

#include "common/file/EntryAtName.h"
#include "common/file/GroupTrust.h"
#include "common/file/PathTrustAcl.h"

namespace {

#if defined(O_PATH)
const int c_walkFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;
#else
const int c_walkFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
#endif

// As many links as the system follows in one name.
const int c_maxLinks = 40;

bool ownedByUs(const struct stat& p_St) { return p_St.st_uid == 0 || p_St.st_uid == geteuid(); }

// Why an entry of status p_St is no folder to walk through; another
// user's entry (a FIFO put at a folder's name) is named with its owner.
std::string notAFolder(const struct stat& p_St) {
    return ownedByUs(p_St) ? "is not a folder" : "is not a folder: it is " + EntryAtNameText(p_St);
}

std::string quoted(const char* p_What, const std::string& p_Path) {
    return std::string(p_What) + " '" + (p_Path.empty() ? std::string("/") : p_Path) + "' ";
}

// The names of p_Path in order, put before those still to walk.
void pushNames(std::deque<std::string>& p_Names, const std::string& p_Path) {
    std::vector<std::string> names;
    for (size_t begin = 0; begin <= p_Path.size();) {
        size_t end = p_Path.find('/', begin);
        if (end == std::string::npos) end = p_Path.size();
        if (end > begin) names.push_back(p_Path.substr(begin, end - begin));
        begin = end + 1;
    }
    p_Names.insert(p_Names.begin(), names.begin(), names.end());
}

class WalkC {
public:
    WalkC(const std::string& p_Dir, mode_t p_Outsiders, bool p_Make, mode_t p_Mode,
          bool p_ToFile = false)
        : m_dir(p_Dir),
          m_outsiders(p_Outsiders),
          m_make(p_Make),
          m_mode(p_Mode),
          m_toFile(p_ToFile) {}
    ~WalkC() {
        if (m_fd >= 0) close(m_fd);
    }
    WalkC(const WalkC&) = delete;
    WalkC& operator=(const WalkC&) = delete;

    PathTrustWalkT run() {
        pushNames(m_names, m_dir);
        if (!fromRoot()) return m_result;
        while (!m_names.empty()) {
            const std::string name = m_names.front();
            m_names.pop_front();
            if (name == ".") continue;
            if (m_toFile && m_names.empty() && name != "..") {
                if (!atFile(name)) return m_result;
                continue;
            }
            if (!(name == ".." ? up() : step(name))) return m_result;
        }
        return m_result;
    }

    // After run(): the folder reached is handed to the caller.
    PathTrustFileWalkT fileResult() {
        PathTrustFileWalkT result;
        static_cast<PathTrustWalkT&>(result) = m_result;
        result.m_ViaLink = m_viaLink;
        result.m_FolderPath = m_path;
        result.m_Name = m_file;
        if (m_result.m_Problem.empty()) std::swap(result.m_Folder, m_fd);
        return result;
    }

private:
    bool refuse(const char* p_What, const std::string& p_Path, const std::string& p_Why,
                int p_Errno) {
        m_result.m_Problem = quoted(p_What, p_Path) + p_Why;
        if (m_viaLink) m_result.m_Problem += " (on the way to '" + m_dir + "')";
        m_result.m_Errno = p_Errno;
        return false;
    }
    bool systemError(const std::string& p_Path) {
        const int error = errno != 0 ? errno : EIO;
        return refuse("folder", p_Path, std::string("cannot be read: ") + std::strerror(error),
                      error);
    }

    // Takes p_Fd, the folder at m_path, when it passes the rule.
    bool enter(int p_Fd) {
        if (p_Fd < 0) return systemError(m_path);
        if (m_fd >= 0) close(m_fd);
        m_fd = p_Fd;
        struct stat st;
        if (fstat(m_fd, &st) != 0) return systemError(m_path);
        if (!S_ISDIR(st.st_mode)) return refuse("folder", m_path, "is not a folder", ENOTDIR);
        std::string why = PathTrustOwnerProblem(st);
        if (why.empty() && (st.st_mode & S_ISVTX) == 0)
            why = PathTrustWritableBy(m_fd, st, m_outsiders);
        return why.empty() || refuse("folder", m_path, why, EACCES);
    }
    bool fromRoot() {
        m_path.clear();
        return enter(open("/", c_walkFlags));
    }
    bool up() {
        const size_t slash = m_path.find_last_of('/');
        m_path.erase(slash == std::string::npos ? 0 : slash);
        return enter(openat(m_fd, "..", c_walkFlags));
    }
    // What lies at p_Name, made first when it is missing and may be made.
    bool look(const std::string& p_Name, const std::string& p_Path, struct stat& p_St) {
        errno = 0;
        if (fstatat(m_fd, p_Name.c_str(), &p_St, AT_SYMLINK_NOFOLLOW) == 0) return true;
        if (errno != ENOENT) return systemError(p_Path);
        if (!m_make) return systemError(p_Path);
        const mode_t mode = m_names.empty() ? m_mode : 0755;
        if (mkdirat(m_fd, p_Name.c_str(), mode) != 0 && errno != EEXIST) return systemError(p_Path);
        errno = 0;
        return fstatat(m_fd, p_Name.c_str(), &p_St, AT_SYMLINK_NOFOLLOW) == 0 ||
               systemError(p_Path);
    }
    bool step(const std::string& p_Name) {
        const std::string path = m_path + "/" + p_Name;
        struct stat st;
        if (!look(p_Name, path, st)) return false;
        if (S_ISLNK(st.st_mode)) return follow(p_Name, path, st);
        if (!S_ISDIR(st.st_mode)) return refuse("folder", path, notAFolder(st), ENOTDIR);
        m_path = path;
        return enter(openat(m_fd, p_Name.c_str(), c_walkFlags | O_NOFOLLOW));
    }
    // The last name of a file's path: a link there is followed, anything
    // else (or nothing) is what the path names.
    bool atFile(const std::string& p_Name) {
        struct stat st;
        if (fstatat(m_fd, p_Name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode)) {
            return follow(p_Name, m_path + "/" + p_Name, st);
        }
        m_file = p_Name;
        return true;
    }
    // A link in a folder that passed: its owner decides, then its target
    // is walked from here or, when absolute, from the root.
    bool follow(const std::string& p_Name, const std::string& p_Path, const struct stat& p_St) {
        m_viaLink = true;
        if (!ownedByUs(p_St)) return refuse("link", p_Path, PathTrustOwnerProblem(p_St), EACCES);
        if (++m_links > c_maxLinks) {
            return refuse("link", p_Path,
                          std::string("cannot be followed: ") + std::strerror(ELOOP), ELOOP);
        }
        std::vector<char> target(PATH_MAX + 1);
        errno = 0;
        const ssize_t length = readlinkat(m_fd, p_Name.c_str(), target.data(), target.size());
        if (length <= 0 || static_cast<size_t>(length) >= target.size()) return systemError(p_Path);
        const std::string text(target.data(), static_cast<size_t>(length));
        pushNames(m_names, text);
        return text[0] != '/' || fromRoot();
    }

    const std::string m_dir;
    const mode_t m_outsiders;
    const bool m_make;
    const mode_t m_mode;
    const bool m_toFile;              // the last name is a file's
    std::string m_file;               // that name, once reached
    std::deque<std::string> m_names;  // still to walk
    std::string m_path;               // of the folder held, "" for the root
    int m_fd = -1;
    int m_links = 0;
    bool m_viaLink = false;
    PathTrustWalkT m_result;
};

// p_Path made absolute against the current folder; false, with the
// refusal in p_Failed, when the current folder cannot be had.
bool absolute(std::string& p_Path, PathTrustWalkT& p_Failed) {
    if (p_Path[0] == '/') return true;
    char cwd[PATH_MAX];
    if (getcwd(cwd, sizeof cwd) == nullptr) {
        p_Failed.m_Errno = errno;
        p_Failed.m_Problem =
            quoted("folder", p_Path) +
            "is relative and the current folder cannot be had: " + std::strerror(p_Failed.m_Errno);
        return false;
    }
    p_Path = std::string(cwd) + "/" + p_Path;
    return true;
}

}  // namespace

PathTrustWalkT PathTrustWalk(const std::string& p_Dir, mode_t p_Outsiders, bool p_Make,
                             mode_t p_Mode) {
    std::string dir = p_Dir.empty() ? std::string("/") : p_Dir;
    PathTrustWalkT failed;
    if (!absolute(dir, failed)) return failed;
    return WalkC(dir, p_Outsiders, p_Make, p_Mode).run();
}

PathTrustFileWalkT PathTrustWalkToFile(const std::string& p_Path, mode_t p_Outsiders, bool p_Make) {
    std::string path = p_Path.empty() ? std::string(".") : p_Path;
    PathTrustFileWalkT failed;
    if (!absolute(path, failed)) return failed;
    WalkC walk(path, p_Outsiders, p_Make, 0755, true);
    walk.run();
    return walk.fileResult();
}

std::string PathTrustOwnerProblem(const struct stat& p_St) {
    return ownedByUs(p_St) ? std::string() : "is owned by uid " + std::to_string(p_St.st_uid);
}

std::string PathTrustWritableBy(int p_Fd, const struct stat& p_St, mode_t p_Outsiders) {
    const bool others = (p_St.st_mode & p_Outsiders & S_IWOTH) != 0;
    const bool anyGroup = (p_Outsiders & S_IWGRP) != 0;
    // Without a group write bit (an ACL's mask) nobody but the owner and
    // others write; with an ACL the owning group writes only as its own
    // entry allows.
    bool groupWrites = (p_St.st_mode & S_IWGRP) != 0;
    const std::string acl =
        groupWrites ? PathTrustAclProblem(p_Fd, anyGroup, groupWrites) : std::string();
    if (others) return anyGroup && groupWrites ? "is writable by its group and by others"
                                               : "is writable by others";
    if (groupWrites && anyGroup) return "is writable by its group";
    const std::string shared =
        groupWrites ? PathTrustSharedGroupProblem(p_St.st_gid) : std::string();
    return shared.empty() ? acl : shared;
}

std::string PathTrustSharedGroupProblem(gid_t p_Gid) {
    return GroupTrustWriteProblem(p_Gid, "its group", "");
}
