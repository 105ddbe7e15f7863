#include "tracker/trklib/TrkWrittenFile.h"

#include <unistd.h>

#include <cerrno>

#include "common/cmnlib/ReplaceFile.h"
#include "common/error/api/Error.h"
#include "common/string/api/ArgListC.h"
#include "tracker/trklib/TrkTrackerMessages.h"

TrkFileIdT TrkFileIdT::Of(const struct stat& p_Info) {
    TrkFileIdT id;
    id.m_Known = true;
    id.m_Device = p_Info.st_dev;
    id.m_Inode = p_Info.st_ino;
    return id;
}

namespace {

bool isWritten(const struct stat& p_Info, const TrkFileIdT& p_Written) {
    if (p_Written.m_Known) return p_Info.st_dev == p_Written.m_Device && p_Info.st_ino == p_Written.m_Inode;
    return S_ISREG(p_Info.st_mode) && p_Info.st_uid == geteuid() && p_Info.st_nlink == 1;
}

}  // namespace

int TrkOpenWritten(const std::string& p_Path, const TrkFileIdT& p_Written) {
    const int fd = ReplaceFileOpenSource(p_Path.c_str());
    if (fd < 0) return -1;
    struct stat info;
    const bool statted = fstat(fd, &info) == 0;
    const int cause = statted ? ESTALE : errno;
    if (statted && isWritten(info, p_Written)) return fd;
    close(fd);
    errno = cause;
    return -1;
}

void TrkRecordUnreadWritten(const std::string& p_Path, int p_Errno) {
    if (p_Errno != ESTALE && p_Errno != ELOOP && p_Errno != EINVAL) {
        (void)Error(errnoResult(p_Errno != 0 ? p_Errno : EIO), "");
        return;
    }
    ArgListC args;
    args << p_Path.c_str();
    (void)Error(c_msgNotWritten, c_txtNotWritten, args);
}
