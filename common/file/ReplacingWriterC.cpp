#include "common/file/ReplacingWriterC.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "common/cmnlib/ReplaceFile.h"
#include "common/error/api/ResultCodes.h"
#include "common/file/FileNameText.h"
#include "common/file/FileServiceI.h"
#include "common/file/TempFileAt.h"

namespace {

constexpr size_t c_chunk = 64 * 1024;

#if defined(O_PATH)
constexpr int c_folderFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;
#else
constexpr int c_folderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
#endif

}  // namespace

ErrorT ReplaceFile(const FileNameC& temp, const FileNameC& target) {
    FileServiceI* service = FileService();
    if (service->exists(&target)) {
        service->cloneAttributes(&target, &temp);
    } else {
        const std::string path = filename::bytesOf(temp.getPath());
        chmod(path.c_str(), ReplaceFileCreateMode(0644));
    }
    return service->rename(&temp, &target);
}

ReplacingWriterC::ReplacingWriterC(const FileNameC& target, const StringC& prefix,
                                   const StringC& suffix)
    : m_folder(-1), m_haveReplaced(false), m_replaced(), m_file(-1), m_failed(false), m_committed(false) {
    const std::string parent = filename::bytesOf(target.getParentPath());
    m_folder = ::open(parent.empty() ? "." : parent.c_str(), c_folderFlags);
    m_name = filename::bytesOf(target.getBase(StringC()));
    create(filename::bytesOf(prefix), filename::bytesOf(suffix));
}

ReplacingWriterC::ReplacingWriterC(int p_Folder, const std::string& p_Name, const struct stat* p_Replaced,
                                   const std::string& p_Prefix, const std::string& p_Suffix)
    : m_folder(fcntl(p_Folder, F_DUPFD_CLOEXEC, 0)), m_name(p_Name), m_haveReplaced(p_Replaced != nullptr),
      m_replaced(), m_file(-1), m_failed(false), m_committed(false) {
    if (p_Replaced != nullptr) {
        m_replaced = *p_Replaced;
    }
    create(p_Prefix, p_Suffix);
}

void ReplacingWriterC::create(const std::string& p_Prefix, const std::string& p_Suffix) {
    if (m_folder >= 0 && !m_name.empty()) {
        m_file = CreateTempFileAt(m_folder, p_Prefix, p_Suffix, m_temp);
        // No temporary was made: there is none to remove (another file may
        // have its name).
        if (m_file < 0) m_temp.clear();
    }
}

ReplacingWriterC::~ReplacingWriterC() {
    // A caller reports the failure after the writer is gone: errno stays
    // the one of the step that failed.
    const int error = errno;
    if (m_file >= 0) {
        ::close(m_file);
    }
    if (!m_temp.empty() && !m_committed) {
        ::unlinkat(m_folder, m_temp.c_str(), 0);
    }
    if (m_folder >= 0) {
        ::close(m_folder);
    }
    errno = error;
}

bool ReplacingWriterC::drain() {
    if (!m_failed && !ReplaceFileWriteAll(m_file, m_pending.data(), m_pending.size())) {
        m_failed = true;
    }
    m_pending.clear();
    return !m_failed;
}

bool ReplacingWriterC::write(std::string_view text) {
    if (!good()) {
        return false;
    }
    m_pending.append(text.data(), text.size());
    return m_pending.size() < c_chunk || drain();
}

// Through the descriptor only. A replaced file of root's or the running
// user's lends its mode and owner; nobody else's ownership is ever taken.
void ReplacingWriterC::takeAttributes() {
    if (m_haveMode) {
        static_cast<void>(::fchmod(m_file, m_mode));
        return;
    }
    struct stat named;
    if (!m_haveReplaced && ::fstatat(m_folder, m_name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(named.st_mode)) {
        m_replaced = named;
        m_haveReplaced = true;
    }
    if (m_haveReplaced && (m_replaced.st_uid == 0 || m_replaced.st_uid == ::geteuid())) {
        static_cast<void>(::fchmod(m_file, ReplaceFileKeptMode(m_replaced.st_mode)));
        static_cast<void>(::fchown(m_file, m_replaced.st_uid, m_replaced.st_gid));
    } else {
        static_cast<void>(::fchmod(m_file, ReplaceFileCreateMode(0644)));
    }
}

bool ReplacingWriterC::commit() {
    if (!good() || !drain()) {
        return false;
    }
    const bool synced = ::fsync(m_file) == 0;
    takeAttributes();
    const bool closed = ::close(m_file) == 0 || errno == EINTR;
    m_file = -1;
    if (!synced || !closed || ::renameat(m_folder, m_temp.c_str(), m_folder, m_name.c_str()) != 0) {
        m_failed = true;
        return false;
    }
    m_committed = true;
    const int folder = ReplaceFileSyncFolder(m_folder);
    if (folder == 0) return true;
    errno = folder;
    return false;
}
