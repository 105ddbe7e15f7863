#include "uploader/upllib/UplWaitingFileC.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

UplWaitingFileC::UplWaitingFileC(int p_Folder, const std::string& p_Name)
    : m_folder(p_Folder), m_fd(-1), m_gone(false), m_name(p_Name), m_info() {
    m_fd = ::openat(m_folder, m_name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (m_fd < 0) {
        if (errno == ENOENT) {
            m_gone = true;
        } else {
            m_refusal = errno == ELOOP ? "it is a symbolic link" : std::string("it cannot be opened: ") + std::strerror(errno);
        }
        return;
    }
    if (::fstat(m_fd, &m_info) != 0) {
        m_refusal = std::string("it cannot be examined: ") + std::strerror(errno);
    } else {
        judge();
    }
    if (!m_refusal.empty()) {
        ::close(m_fd);
        m_fd = -1;
    }
}

UplWaitingFileC::~UplWaitingFileC() {
    if (m_fd >= 0) ::close(m_fd);
}

void UplWaitingFileC::judge() {
    if (!S_ISREG(m_info.st_mode)) {
        m_refusal = "it is not a regular file";
    } else if (m_info.st_uid != 0 && m_info.st_uid != ::geteuid()) {
        m_refusal = "it belongs to another user (uid " + std::to_string(m_info.st_uid) + ")";
    } else if (m_info.st_nlink != 1) {
        // A second name may be another user's way to a file of ours.
        m_refusal = "it has " + std::to_string(m_info.st_nlink) + " names (hard links)";
    }
}

bool UplWaitingFileC::OwnCopyRefused() const {
    return !m_refusal.empty() && S_ISREG(m_info.st_mode) && m_info.st_uid == ::geteuid();
}

bool UplWaitingFileC::IsAt(const std::string& p_Name) const {
    struct stat now;
    return m_fd >= 0 && ::fstatat(m_folder, p_Name.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 &&
           now.st_dev == m_info.st_dev && now.st_ino == m_info.st_ino;
}

bool UplWaitingFileC::Rename(const std::string& p_To) {
    if (!IsAt(m_name)) return false;
    bool renamed = ::renameat2(m_folder, m_name.c_str(), m_folder, p_To.c_str(), RENAME_NOREPLACE) == 0;
    if (!renamed && (errno == EINVAL || errno == ENOSYS)) {
        // A file system without the flag: a hard link refuses an existing name.
        renamed = ::linkat(m_folder, m_name.c_str(), m_folder, p_To.c_str(), 0) == 0 &&
                  ::unlinkat(m_folder, m_name.c_str(), 0) == 0;
    }
    if (renamed) m_name = p_To;
    return renamed;
}

bool UplWaitingFileC::Remove() { return IsAt(m_name) && ::unlinkat(m_folder, m_name.c_str(), 0) == 0; }
