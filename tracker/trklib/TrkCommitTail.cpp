#include "tracker/trklib/TrkCommitTail.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "common/cmnlib/CmnPath.h"
#include "common/cmnlib/ReplaceFile.h"
#include "common/file/CopySendMark.h"
#include "common/file/EntryAtName.h"
#include "common/file/RemoveLeftovers.h"
#include "tracker/trklib/TrkLog.h"
#include "tracker/trklib/TrkOwnCopies.h"
#include "tracker/trklib/TrkTrackerMessages.h"
#include "tracker/trklib/TrkWalkedFolder.h"

namespace {


// Why the name p_Path was not made durable: empty once its folder is
// synced.
std::string unsyncedWhy(const std::string& p_Path) {
    const TrkWalkedFolderT folder(CmnPathParent(p_Path));
    const int error = folder.Fd() < 0 ? (errno != 0 ? errno : EACCES) : folder.Sync();
    if (error == 0) return std::string();
    return "the name '" + p_Path + "' is not made durable, its folder's sync failed: " + std::strerror(error);
}

// The earlier copies go, each with its refusal's mark, only while it is the
// run's own (TrkOwnCopies.h), and the order file forgets them; one whose
// transfer began stays, for the upload to send again.
void removeSuperseded(const TrkCommitT& p_Commit, std::vector<std::string>& p_Resend) {
    std::string folder;
    for (const std::string& copy : p_Commit.m_Superseded) {
        if (copy == p_Commit.m_Copy) continue;
        if (CopyIsMarkedSent(copy)) {
            p_Resend.push_back(copy);
            continue;
        }
        if (TrkRemoveOwnCopy(copy)) folder = CmnPathParent(copy);
    }
    if (!folder.empty()) TrkForgetRemovedCopies(folder);
}

// The mode of the kept inventory's successor: the kept file's own (a
// regular file of this user), else what a plain create gives.
mode_t keptMode(int p_Folder, const std::string& p_Kept) {
    struct stat st;
    if (fstatat(p_Folder, p_Kept.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
        st.st_uid == geteuid()) {
        return ReplaceFileKeptMode(st.st_mode);
    }
    return ReplaceFileCreateMode(0644);
}

// The inventory written beside the kept one, told by its name (the run's
// own, made exclusively) as a regular file of this user with one name,
// takes the kept one's place: empty once it did (p_Moved) or did before,
// else why not.
std::string placePending(int p_Folder, const TrkCommitT& p_Commit, bool& p_Moved) {
    const std::string pending = CmnPathBase(p_Commit.m_Pending);
    const std::string kept = CmnPathBase(p_Commit.m_Kept);
    const int fd = p_Folder < 0 ? -1
                                : openat(p_Folder, pending.c_str(),
                                         O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT ? std::string() : std::strerror(errno);
    std::string why;
    struct stat st;
    if (fstat(fd, &st) != 0 || !IsOwnPlainFile(st)) {
        why = "it is not the file the run wrote there";
    } else if (fchmod(fd, keptMode(p_Folder, kept)) != 0 ||
               renameat(p_Folder, pending.c_str(), p_Folder, kept.c_str()) != 0) {
        why = std::strerror(errno);
    } else {
        p_Moved = true;
    }
    close(fd);
    return why;
}

// Whether what lies at the kept inventory's name is an entry of another
// user's, or no regular file (a folder, a FIFO another user put there in a
// folder everyone may write): the rename cannot replace it, and it is not
// the run's to remove. The inventory is not kept, and the WARNING says why.
bool heldByAnother(int p_Folder, const std::string& p_Kept) {
    struct stat st;
    if (fstatat(p_Folder, CmnPathBase(p_Kept).c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
    if (S_ISREG(st.st_mode) && (st.st_uid == 0 || st.st_uid == geteuid())) return false;
    TrkLog(c_msgKeptNameHeld, c_txtKeptNameHeld, p_Kept.c_str(), EntryAtNameText(st).c_str());
    return true;
}

// The inventory beside the kept one in the kept one's place, its name
// made durable: false when it did not take the place (said; the kept one
// goes too, so the next run has no base), true too when another user's
// entry holds the name (said; the run's inventory goes); p_Paid says
// why its name is not durable, and whether it moved now.
bool keepPending(const TrkCommitT& p_Commit, TrkCommitPaidT& p_Paid) {
    const TrkWalkedFolderT folder(CmnPathParent(p_Commit.m_Kept));
    const std::string why = placePending(folder.Fd(), p_Commit, p_Paid.m_Owed);
    const std::string pending = CmnPathBase(p_Commit.m_Pending);
    bool kept = why.empty();
    if (!kept && folder.Fd() >= 0 && heldByAnother(folder.Fd(), p_Commit.m_Kept)) {
        kept = true;
        (void)unlinkat(folder.Fd(), pending.c_str(), 0);
    } else if (!kept) {
        TrkLog(c_msgKeptNotMoved, c_txtKeptNotMoved, p_Commit.m_Pending.c_str(), p_Commit.m_Kept.c_str(),
               why.c_str());
        if (folder.Fd() >= 0) (void)unlinkat(folder.Fd(), CmnPathBase(p_Commit.m_Kept).c_str(), 0);
    }
    p_Paid.m_Unsaved = unsyncedWhy(p_Commit.m_Kept);
    return kept;
}

}  // namespace

TrkCommitPlaceE TrkCommitPlace(const TrkCommitT& p_Commit, const std::string& p_Now) {
    if (p_Now == p_Commit.m_Generation) return TrkCommitPlaceE::c_Done;
    if (!p_Commit.m_HasFrom || p_Now == p_Commit.m_From) return TrkCommitPlaceE::c_Ahead;
    return TrkCommitPlaceE::c_Stale;
}

TrkCommitPaidT TrkPayCommit(const TrkCommitT& p_Commit, const TrkGenerationStoreT& p_Generations) {
    TrkCommitPaidT paid;
    paid.m_Unsaved = unsyncedWhy(p_Commit.m_Copy);
    if (!paid.m_Unsaved.empty()) return paid;
    removeSuperseded(p_Commit, paid.m_Resend);
    if (!p_Commit.m_Pending.empty()) {
        paid.m_KeptLost = !keepPending(p_Commit, paid);
        if (!paid.m_Unsaved.empty()) return paid;
    }
    if (!p_Generations.m_Save) return paid;
    if (TrkCommitPlace(p_Commit, p_Generations.m_Read(p_Commit.m_Type)) == TrkCommitPlaceE::c_Done) return paid;
    paid.m_Owed = true;
    paid.m_Unsaved = p_Generations.m_Save(p_Commit.m_Generation, p_Commit.m_Type);
    return paid;
}
