#include "tracker/trklib/TrkKilledRun.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "common/cmnlib/CmnPath.h"
#include "common/cmnlib/CmnTempName.h"
#include "common/confapi/impl/UnxFilckerC.h"
#include "common/file/FileNameC.h"
#include "common/file/RemoveLeftovers.h"
#include "tracker/trklib/TrkCommitTail.h"
#include "tracker/trklib/TrkLog.h"
#include "tracker/trklib/TrkRunRecord.h"
#include "tracker/trklib/TrkTrackerMessages.h"
#include "tracker/trklib/TrkWalkedFolder.h"
#include "uploader/upllib/UplRefusedCopy.h"

namespace {

FileNameC nameOf(const std::string& p_Path) {
    return FileNameC(StringC(p_Path.c_str(), StringC::CC_SYS8));
}

// p_Path without doubled slashes, "." components or a trailing slash; a
// ".." stays, so that a path holding one is told from every folder
// without.
std::string tidy(const std::string& p_Path) {
    std::string out = !p_Path.empty() && p_Path[0] == '/' ? "/" : "";
    CmnPathAppendParts(out, p_Path);
    return out;
}

bool plainName(const std::string& p_Name) {
    return !p_Name.empty() && p_Name != "." && p_Name != ".." &&
           p_Name.find('/') == std::string::npos;
}


// The first name of the record that is no plain name in one of p_Folders,
// or its folder when a folder line names another; empty when there is none.
std::string outsideName(const TrkRunRecordT& p_Record, const std::vector<std::string>& p_Folders) {
    const auto inside = [&](const std::string& p_Folder) {
        return std::find(p_Folders.begin(), p_Folders.end(), tidy(p_Folder)) != p_Folders.end();
    };
    for (const std::string& folder : p_Record.m_Folders) {
        if (!inside(folder)) return folder;
    }
    if (!p_Record.m_HasCommit) return std::string();
    for (const std::string* name : TrkCommitPaths(p_Record.m_Commit)) {
        const std::string path = tidy(*name);
        if (!inside(CmnPathParent(path)) || !plainName(CmnPathBase(path))) return *name;
    }
    return std::string();
}

// The first folder of the record's commit that cannot be opened as the
// folder rule walks it, or empty: without it the copy cannot be judged.
std::string unopenedFolder(const TrkRunRecordT& p_Record) {
    if (!p_Record.m_HasCommit) return std::string();
    const TrkCommitT& commit = p_Record.m_Commit;
    std::vector<std::string> folders = {CmnPathParent(commit.m_Before), CmnPathParent(commit.m_Kept)};
    for (const std::string& copy : commit.m_Superseded) folders.push_back(CmnPathParent(copy));
    for (const std::string& folder : folders) {
        if (TrkWalkedFolderT(folder).Fd() < 0) return folder;
    }
    return std::string();
}

// Whether the copy still stands under its temporary name: told by that
// name, the run's own (made exclusively), holding a regular file of this
// user with one name, never by a device or inode number, which a restore
// or a snapshot changes.
bool stillUnnamed(const TrkCommitT& p_Commit) {
    const TrkWalkedFolderT folder(CmnPathParent(p_Commit.m_Before));
    struct stat st;
    return folder.Fd() >= 0 &&
           fstatat(folder.Fd(), CmnPathBase(p_Commit.m_Before).c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
           IsOwnPlainFile(st);
}

void sayRemoved(const std::string& p_Path) {
    TrkLog(c_msgLeftTemporary, c_txtLeftTemporary, p_Path.c_str());
}

// A Generation as the log shows it.
const char* generationText(const std::string& p_Generation) {
    return p_Generation.empty() ? "none" : p_Generation.c_str();
}

// The killed run's commit: finished when its copy left its temporary name
// (the copy may have been sent since), else dropped, its files going with
// the run's other temporaries. Its end: done (finished or dropped),
// stale (its copy left to be sent), or unsaved (what it owes could not be
// paid whole: the record stays, p_Unsaved saying why).
enum class CommitEndE { Done, Stale, Unsaved };

CommitEndE finishCommit(const TrkCommitT& p_Commit, const TrkGenerationStoreT& p_Generations,
                        std::string& p_Unsaved) {
    if (stillUnnamed(p_Commit)) {
        TrkLog(c_msgKilledCommitDropped, c_txtKilledCommitDropped, p_Commit.m_Copy.c_str());
        return CommitEndE::Done;
    }
    const std::string now = p_Generations.m_Read(p_Commit.m_Type);
    if (TrkCommitPlace(p_Commit, now) == TrkCommitPlaceE::c_Stale) {
        TrkLog(c_msgKilledCommitStale, c_txtKilledCommitStale, p_Commit.m_Copy.c_str(),
               generationText(p_Commit.m_Generation), generationText(p_Commit.m_From),
               generationText(now));
        return CommitEndE::Stale;
    }
    // The superseded copies whose transfer began stay, for the upload to
    // send once more before they go.
    // A record whose run paid its commit and then failed to say so owes
    // nothing: it goes without a word of a commit.
    const TrkCommitPaidT paid = TrkPayCommit(p_Commit, p_Generations);
    p_Unsaved = paid.m_Unsaved;
    if (!p_Unsaved.empty()) return CommitEndE::Unsaved;
    if (paid.m_Owed) {
        TrkLog(c_msgKilledCommitDone, c_txtKilledCommitDone, p_Commit.m_Copy.c_str(),
               p_Commit.m_Generation.c_str());
    }
    return CommitEndE::Done;
}

// Removes what p_IsLeft names from each of p_Folders, once each.
void removeFromFolders(std::vector<std::string> p_Folders,
                       const std::function<bool(const std::string&)>& p_IsLeft) {
    for (std::string& folder : p_Folders) folder = tidy(folder);
    std::sort(p_Folders.begin(), p_Folders.end());
    p_Folders.erase(std::unique(p_Folders.begin(), p_Folders.end()), p_Folders.end());
    for (const std::string& folder : p_Folders) (void)RemoveLeftoversSaying(folder, p_IsLeft, sayRemoved);
}

// The killed run's own record: its commit, then its temporaries (left,
// with the record, when its commit could not be paid whole).
CommitEndE finishRun(const TrkRunRecordT& p_Record, const TrkGenerationStoreT& p_Generations,
                     std::string& p_Unsaved) {
    const CommitEndE end = p_Record.m_HasCommit ? finishCommit(p_Record.m_Commit, p_Generations, p_Unsaved)
                                                : CommitEndE::Done;
    if (end == CommitEndE::Unsaved) return end;
    removeFromFolders(p_Record.m_Folders,
                      [&](const std::string& p_Entry) { return TrkIsMarkedTemporary(p_Entry, p_Record.m_Mark); });
    return end;
}

// The names of the entries of the open folder p_Folder.
std::vector<std::string> entriesOf(int p_Folder) {
    std::vector<std::string> names;
    const int fd = openat(p_Folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* dir = fd >= 0 ? fdopendir(fd) : nullptr;
    if (dir == nullptr) {
        if (fd >= 0) close(fd);
        return names;
    }
    while (const struct dirent* entry = readdir(dir)) names.push_back(entry->d_name);
    closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

// Whether p_Entry is "NAME.NUMBER.tmp", NAME the base name p_Base.
bool isNumbered(const std::string& p_Entry, const std::string& p_Base,
                const std::string& p_Suffix) {
    const size_t head = p_Base.size() + 1;
    if (p_Entry.size() <= head + p_Suffix.size() ||
        p_Entry.compare(0, p_Base.size(), p_Base) != 0 || p_Entry[p_Base.size()] != '.' ||
        p_Entry.compare(p_Entry.size() - p_Suffix.size(), p_Suffix.size(), p_Suffix) != 0) {
        return false;
    }
    return TrkIsDigitRun(p_Entry.substr(head, p_Entry.size() - head - p_Suffix.size()));
}

// The temporaries of the settings file's saves, under its lock.
void removeSettingsTemporaries(const std::string& p_Settings) {
    // No save made temporaries of a file that does not exist.
    struct stat st;
    if (p_Settings.empty() || p_Settings.find('/') == std::string::npos ||
        lstat(p_Settings.c_str(), &st) != 0)
        return;
    UnxFilckerC lock(nameOf(p_Settings + ".lck"));
    if (lock.lockFile() != 0) return;
    const std::string base = CmnPathBase(p_Settings);
    (void)RemoveLeftoversSaying(
        CmnPathParent(p_Settings),
        [&](const std::string& p_Entry) { return isNumbered(p_Entry, base, ".tmp"); }, sayRemoved);
    (void)lock.releaseFile();
}

// The temporaries of this data folder's runs that no record names (one
// that could not be written, a full disk), in this run's folders: the
// lock is held, so none of those runs is alive; those of a record that
// stays stay with it.
void removeUnrecorded(const std::vector<std::string>& p_Folders, const std::string& p_Tag,
                      const std::set<std::string>& p_Staying) {
    removeFromFolders(p_Folders, [&](const std::string& p_Entry) {
        std::string mark;
        return TrkIsTaggedTemporary(p_Entry, p_Tag, mark) && p_Staying.count(mark) == 0;
    });
}

// Whether p_Entry of p_Folder is a mark beside a copy (UplRefusedCopy.h)
// whose copy is gone, or the temporary of a mark's write: a run killed
// between a copy's removal and its mark's, or while it wrote a mark, left
// it, and no upload of this data folder runs while the lock is held.
bool isOrphanMark(const std::string& p_Folder, const std::string& p_Entry) {
    std::string prefix;
    std::string copy;
    // The temporary of a mark's write, in either form of name.
    if (CmnIsTempName(p_Entry, &prefix) || CmnIsNumberedTempName(p_Entry, &prefix)) {
        return UplIsMarkName(prefix, copy);
    }
    if (!UplIsMarkName(p_Entry, copy)) return false;
    struct stat st;
    return lstat((p_Folder + "/" + copy).c_str(), &st) != 0 && errno == ENOENT;
}

// Judges the record named p_Name in the data folder and, when it is this
// configuration's, finishes its run and removes it. False when the record
// stays, with what it names; p_Left says what its commit leaves this run.
bool judgeRecord(const TrkWalkedFolderT& p_Data, const std::string& p_Name, const TrkRunPlacesT& p_Run,
                 const std::vector<std::string>& p_Folders,
                 const TrkGenerationStoreT& p_Generations, TrkKilledRunsT& p_Left) {
    const std::string path = p_Run.m_DataFolder + "/" + p_Name;
    TrkRunRecordT record;
    const FileFailureT failure = TrkRunRecordC::ReadAt(p_Data.Fd(), p_Name, record);
    const int read = failure.m_Errno;
    if (read == ENOENT) return true;
    if (read != 0) {
        TrkLog(c_msgRunRecordUnread, c_txtRunRecordUnread, path.c_str(), failure.Words().c_str());
    }
    // A record that is no whole record of a run is of no use to any run.
    if (read != 0 && read != EINVAL) return false;
    if (read == 0 && record.m_HasSettings && !TrkIsOwnRecord(record, p_Run.m_SettingsFile)) {
        TrkLog(c_msgRunRecordOfOther, c_txtRunRecordOfOther, path.c_str(),
               record.m_Settings.c_str());
        return false;
    }
    const std::string outside = read == 0 ? outsideName(record, p_Folders) : std::string();
    if (!outside.empty()) {
        TrkLog(c_msgRunRecordRefused, c_txtRunRecordRefused, path.c_str(), outside.c_str());
        return false;
    }
    const std::string unopened = read == 0 ? unopenedFolder(record) : std::string();
    if (!unopened.empty()) {
        const std::string why =
            "its folder '" + unopened + "' cannot be opened as the folder rule walks it";
        TrkLog(c_msgRunRecordUnread, c_txtRunRecordUnread, path.c_str(), why.c_str());
        return false;
    }
    if (read == 0) {
        for (std::string* name : TrkCommitPaths(record.m_Commit)) *name = tidy(*name);
        std::string unsaved;
        const CommitEndE end = finishRun(record, p_Generations, unsaved);
        if (end == CommitEndE::Unsaved) {
            TrkLog(c_msgRunRecordLeft, c_txtRunRecordLeft, path.c_str(), record.m_Commit.m_Copy.c_str());
            p_Left.m_Unfinished = true;
            p_Left.m_Unsaved = unsaved;
            return false;
        }
        if (end == CommitEndE::Stale) p_Left.m_Stale = true;
    }
    if (unlinkat(p_Data.Fd(), p_Name.c_str(), 0) == 0) (void)p_Data.Sync();
    return true;
}

}  // namespace

TrkKilledRunsT TrkFinishKilledRun(const TrkRunPlacesT& p_Run, const TrkGenerationStoreT& p_Generations) {
    TrkKilledRunsT left;
    std::vector<std::string> folders = {tidy(p_Run.m_DataFolder)};
    for (const std::string& folder : p_Run.m_Folders) {
        if (!folder.empty() && folder[0] == '/') folders.push_back(tidy(folder));
    }
    const TrkWalkedFolderT data(p_Run.m_DataFolder);
    if (data.Fd() >= 0) {
        // The marks of the records that stay, whose temporaries stay too.
        std::set<std::string> staying;
        std::vector<std::string> entries = entriesOf(data.Fd());
        for (const std::string& entry : entries) {
            std::string mark;
            if (TrkIsRunRecordName(entry, mark) &&
                !judgeRecord(data, entry, p_Run, folders, p_Generations, left)) {
                staying.insert(mark);
            }
        }
        (void)RemoveLeftoversSaying(
            p_Run.m_DataFolder,
            [&](const std::string& p_Entry) {
                std::string mark;
                return TrkIsRunRecordTemporary(p_Entry, mark) && staying.count(mark) == 0;
            },
            sayRemoved);
        removeUnrecorded(folders, TrkDataFolderTag(p_Run.m_DataFolder), staying);
        for (const std::string& folder : folders) {
            (void)RemoveLeftoversSaying(
                folder, [&](const std::string& p_Entry) { return isOrphanMark(folder, p_Entry); }, sayRemoved);
        }
    }
    removeSettingsTemporaries(p_Run.m_SettingsFile);
    return left;
}
