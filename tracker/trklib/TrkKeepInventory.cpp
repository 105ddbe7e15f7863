#include "tracker/trklib/TrkKeepInventory.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "common/cmnlib/ReplaceFile.h"
#include "common/error/api/Error.h"
#include "common/file/EntryAtName.h"
#include "common/file/FileErrors.h"
#include "common/file/FileServiceI.h"
#include "common/string/api/Sys8C.h"
#include "tracker/trklib/TrkLog.h"
#include "tracker/trklib/TrkTrackerMessages.h"

namespace {

// The mode of the kept inventory's successor: the kept file's own (a
// regular file of this user), else what a plain create gives.
mode_t keptMode(const std::string& p_Kept) {
    struct stat st;
    if (lstat(p_Kept.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid()) {
        return ReplaceFileKeptMode(st.st_mode);
    }
    return ReplaceFileCreateMode(0644);
}

// Whether what lies at p_Kept is an entry of another user's, or no regular
// file (a folder, a FIFO another user put there in a folder everyone may
// write): the rename cannot replace it, and it is not the run's to remove.
// The run goes on without keeping its inventory, and says why.
bool heldByAnother(const std::string& p_Kept) {
    struct stat st;
    if (lstat(p_Kept.c_str(), &st) != 0) return false;
    if (S_ISREG(st.st_mode) && (st.st_uid == 0 || st.st_uid == geteuid())) return false;
    TrkLog(c_msgKeptNameHeld, c_txtKeptNameHeld, p_Kept.c_str(), EntryAtNameText(st).c_str());
    return true;
}

}  // namespace

ErrorT TrkKeepInventory(const FileNameC& p_Pending, const TrkFileIdT& p_Written,
                        const FileNameC& p_Kept) {
    const std::string pendingPath(Sys8C(p_Pending.getPath()).value());
    const std::string keptPath(Sys8C(p_Kept.getPath()).value());
    const int fd = TrkOpenWritten(pendingPath, p_Written);
    int cause = errno;
    bool placed = false;
    if (fd >= 0) {
        placed = fchmod(fd, keptMode(keptPath)) == 0 && FileService()->rename(&p_Pending, &p_Kept) == 0;
        cause = errno;
        close(fd);
    }
    if (placed) return 0;
    if (fd >= 0 && heldByAnother(keptPath)) {
        (void)FileService()->remove(&p_Pending, 1, 0);
        return 0;
    }
    if (fd < 0) {
        TrkRecordUnreadWritten(pendingPath, cause);
    } else {
        (void)FileSysError(cause);
    }
    (void)FileService()->remove(&p_Kept, 1, 0);
    return Error(c_msgRawInventory, c_txtRawInventory);
}
