#include "common/file/TrustedFileC.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "common/file/PathTrustWalk.h"

namespace {

// Write permission of the group and of others.
constexpr mode_t c_groupAndOthers = S_IWGRP | S_IWOTH;

// What keeps the file p_Fd (-1 before it is opened) of status p_St from
// being read as configuration.
std::string fileProblem(int p_Fd, const struct stat& p_St) {
    if (!S_ISREG(p_St.st_mode)) return "is not a regular file";
    const std::string owner = PathTrustOwnerProblem(p_St);
    return owner.empty() ? PathTrustWritableBy(p_Fd, p_St, c_groupAndOthers) : owner;
}

std::string systemReason() { return std::string("cannot be read: ") + std::strerror(errno); }

// The file p_Name in p_Folder, opened without waiting (a FIFO cannot hold
// the open) and kept only when its descriptor passes; -1 with p_Why, or
// with p_Missing when there is no such file.
int openJudged(int p_Folder, const std::string& p_Name, struct stat& p_St, std::string& p_Why,
               bool& p_Missing) {
    if (fstatat(p_Folder, p_Name.c_str(), &p_St, AT_SYMLINK_NOFOLLOW) != 0) {
        p_Missing = errno == ENOENT;
        p_Why = systemReason();
        return -1;
    }
    if (!S_ISREG(p_St.st_mode)) {
        p_Why = fileProblem(-1, p_St);
        return -1;
    }
    const int fd =
        openat(p_Folder, p_Name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        p_Why = systemReason();
        return -1;
    }
    p_Why = fstat(fd, &p_St) != 0 ? systemReason() : fileProblem(fd, p_St);
    const int flags = p_Why.empty() ? fcntl(fd, F_GETFL) : -1;
    if (flags == -1 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        if (p_Why.empty()) p_Why = systemReason();
        close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

TrustedFileC::TrustedFileC() : m_file(-1), m_folder(-1), m_info() {}

TrustedFileC::~TrustedFileC() { reset(); }

void TrustedFileC::reset() {
    if (m_file >= 0) close(m_file);
    if (m_folder >= 0) close(m_folder);
    m_file = -1;
    m_folder = -1;
    m_name.clear();
    m_path.clear();
    m_info = {};
    m_problem.clear();
}

bool TrustedFileC::Open(const std::string& p_Path, ModeT p_Mode) {
    reset();
    const PathTrustFileWalkT walked =
        PathTrustWalkToFile(p_Path, c_groupAndOthers, p_Mode == MAKE_FOLDERS);
    if (walked.m_Errno == ENOENT && p_Mode == MAY_BE_MISSING) {
        // A missing folder on the way: the file is missing too.
        m_name = p_Path.substr(p_Path.find_last_of('/') + 1);
        return true;
    }
    if (!walked.m_Problem.empty()) {
        m_problem = walked.m_Problem;
        return false;
    }
    m_folder = walked.m_Folder;
    m_name = walked.m_Name;
    m_path = walked.m_FolderPath + "/" + m_name;
    std::string why = "is not a regular file";
    bool missing = false;
    if (!m_name.empty()) m_file = openJudged(m_folder, m_name, m_info, why, missing);
    if (m_file >= 0 || (missing && p_Mode != MUST_EXIST)) return true;
    m_problem = "file '" + (m_name.empty() ? walked.m_FolderPath : m_path) + "' ";
    if (walked.m_ViaLink) m_problem += "(the target of '" + p_Path + "') ";
    m_problem += why;
    return false;
}
