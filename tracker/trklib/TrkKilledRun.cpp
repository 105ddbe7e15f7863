#include "tracker/trklib/TrkKilledRun.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "common/confapi/impl/UnxFilckerC.h"
#include "common/error/api/ErrorCheckpointC.h"
#include "common/file/FileNameC.h"
#include "common/file/RemoveLeftovers.h"
#include "tracker/trklib/TrkKeepInventory.h"
#include "tracker/trklib/TrkLog.h"
#include "tracker/trklib/TrkRunRecord.h"
#include "tracker/trklib/TrkTrackerMessages.h"

namespace {

FileNameC nameOf(const std::string& p_Path) {
    return FileNameC(StringC(p_Path.c_str(), StringC::CC_SYS8));
}

std::string folderOf(const std::string& p_Path) {
    const size_t slash = p_Path.rfind('/');
    return slash == 0 ? "/" : p_Path.substr(0, slash);
}

std::string baseOf(const std::string& p_Path) { return p_Path.substr(p_Path.rfind('/') + 1); }

bool exists(const std::string& p_Path) {
    struct stat st;
    return lstat(p_Path.c_str(), &st) == 0;
}

// Removes the entries of p_Dir that p_IsLeft names, logging each.
void removeFrom(const std::string& p_Dir, const std::function<bool(const std::string&)>& p_IsLeft) {
    std::vector<std::string> removed;
    (void)RemoveLeftovers(p_Dir, p_IsLeft, removed);
    for (const std::string& name : removed) {
        const std::string path = p_Dir + "/" + name;
        TrkLog(c_msgLeftTemporary, c_txtLeftTemporary, path.c_str());
    }
}

// Whether p_Entry is p_Base, a dot, a number and p_Suffix.
bool isNumbered(const std::string& p_Entry, const std::string& p_Base,
                const std::string& p_Suffix) {
    const size_t head = p_Base.size() + 1;
    if (p_Entry.size() <= head + p_Suffix.size() ||
        p_Entry.compare(0, p_Base.size(), p_Base) != 0 || p_Entry[p_Base.size()] != '.' ||
        p_Entry.compare(p_Entry.size() - p_Suffix.size(), p_Suffix.size(), p_Suffix) != 0) {
        return false;
    }
    for (size_t i = head; i < p_Entry.size() - p_Suffix.size(); ++i) {
        if (p_Entry[i] < '0' || p_Entry[i] > '9') return false;
    }
    return true;
}

// The killed run's commit: finished when its copy got its final name (the
// temporary name is gone; the copy may have been sent since), else
// dropped, its files going with the run's other temporaries.
void finishCommit(const TrkCommitT& p_Commit,
                  const std::function<void(const StringC&)>& p_SaveGeneration) {
    if (exists(p_Commit.m_Before)) {
        TrkLog(c_msgKilledCommitDropped, c_txtKilledCommitDropped, p_Commit.m_Copy.c_str());
        return;
    }
    if (!p_Commit.m_Pending.empty() && exists(p_Commit.m_Pending)) {
        ErrorCheckpointC mark;
        if (failed(TrkKeepInventory(nameOf(p_Commit.m_Pending), TrkFileIdT(),
                                    nameOf(p_Commit.m_Kept)))) {
            const int cause = errno;
            TrkLog(c_msgKeptNotMoved, c_txtKeptNotMoved, p_Commit.m_Pending.c_str(),
                   p_Commit.m_Kept.c_str(), std::strerror(cause));
        }
        mark.rollback();
    }
    p_SaveGeneration(StringC(p_Commit.m_Generation.c_str(), StringC::CC_SYS8));
    for (const std::string& copy : p_Commit.m_Superseded) {
        if (copy == p_Commit.m_Copy) continue;
        const std::string name = baseOf(copy);
        std::vector<std::string> removed;
        (void)RemoveLeftovers(
            folderOf(copy), [&](const std::string& p_Entry) { return p_Entry == name; }, removed);
    }
    TrkLog(c_msgKilledCommitDone, c_txtKilledCommitDone, p_Commit.m_Copy.c_str(),
           p_Commit.m_Generation.c_str());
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
    const std::string base = baseOf(p_Settings);
    removeFrom(folderOf(p_Settings),
               [&](const std::string& p_Entry) { return isNumbered(p_Entry, base, ".tmp"); });
    (void)lock.releaseFile();
}

}  // namespace

void TrkFinishKilledRun(const std::string& p_DataFolder, const std::string& p_SettingsFile,
                        const std::function<void(const StringC&)>& p_SaveGeneration) {
    const std::string path = TrkRunRecordPath(p_DataFolder);
    TrkRunRecordT record;
    std::string why;
    const int read = TrkRunRecordC::Read(path, record, why);
    if (read == 0) {
        if (record.m_HasCommit) finishCommit(record.m_Commit, p_SaveGeneration);
        std::vector<std::string> folders = record.m_Folders;
        std::sort(folders.begin(), folders.end());
        folders.erase(std::unique(folders.begin(), folders.end()), folders.end());
        for (const std::string& folder : folders) {
            if (folder.empty() || folder[0] != '/') continue;
            removeFrom(folder, [&](const std::string& p_Entry) {
                return TrkIsMarkedTemporary(p_Entry, record.m_Mark);
            });
        }
    } else if (read != ENOENT) {
        TrkLog(c_msgRunRecordUnread, c_txtRunRecordUnread, path.c_str(),
               why.empty() ? std::strerror(read) : why.c_str());
    }
    const std::string recordName = baseOf(path);
    removeFrom(p_DataFolder,
               [&](const std::string& p_Entry) { return isNumbered(p_Entry, recordName, ".tmp"); });
    // A record that is no whole record of a run is of no use to any run.
    if (read == 0 || read == EINVAL) (void)TrkRunRecordC::Remove(path);
    removeSettingsTemporaries(p_SettingsFile);
}
