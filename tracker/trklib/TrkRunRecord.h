// The run record: a small file in the data folder, "tracker.run", that
// lives while a run writes its output. It names the run's mark (a number
// that every temporary of the output carries in its name, right after
// "tqm"), the folders the output writes in, and, from just before the copy
// takes its final name in the upload folder until what that rename commits
// is done, the commit: the copy under its temporary and its final name, the
// inventory that takes the kept one's place, the Generation the copy
// carries and the earlier copies it supersedes.
//
// The copy's final name is the run's one commit point: whichever run comes
// next sends the copy. A run killed after it finds the record, once it
// holds the lock of the data folder: a copy still under its temporary name
// never got its final name, and the commit is dropped; otherwise the next
// run finishes it (TrkKilledRun.h). Every write of the record goes to a new
// file in the data folder, is synced, renamed over "tracker.run" and the
// folder synced, so the record on the disk is always one whole record.
#pragma once

#include <string>
#include <vector>

#include "common/error/api/ErrorTypes.h"

struct TrkCommitT {
    std::string m_Before;                   // the copy under its temporary name
    std::string m_Copy;                     // the copy's final name
    std::string m_Pending;                  // what takes the kept inventory's place, or empty
    std::string m_Kept;                     // the kept inventory
    std::string m_Generation;               // the Generation the copy carries
    std::vector<std::string> m_Superseded;  // earlier copies, removed once it is safe
};

struct TrkRunRecordT {
    std::string m_Mark;
    std::vector<std::string> m_Folders;
    bool m_HasCommit = false;
    TrkCommitT m_Commit;
};

// The record's text: a first line naming the format, then "Name=value"
// lines, a value's bytes below 0x20, 0x7F and '%' written as %XX.
std::string TrkRunRecordText(const TrkRunRecordT& p_Record);
// The record p_Text holds; false, with why in p_Why, for a text that is
// no whole record of this form.
bool TrkParseRunRecord(const std::string& p_Text, TrkRunRecordT& p_Record, std::string& p_Why);

// Whether the entry p_Entry of a folder is a temporary of the run marked
// p_Mark: "tqm", the mark, a digit and more, or a replacing writer's
// temporary of such a name (CmnTempName.h).
bool TrkIsMarkedTemporary(const std::string& p_Entry, const std::string& p_Mark);

// The run's own record, in the data folder the program names once it holds
// that folder's lock. Without one (a tracker run in a test of its own) the
// mark is empty and nothing is written.
class TrkRunRecordC {
public:
    static TrkRunRecordC& Instance();

    // The data folder whose lock the run holds; a new mark is drawn.
    void Open(const std::string& p_DataFolder);
    bool IsOpen() const { return !m_Folder.empty(); }
    const std::string& Mark() const { return m_Record.m_Mark; }
    const std::string& Path() const { return m_Path; }

    // Writes the record naming p_Folders (the absolute ones) before the
    // first temporary is made there; one that cannot be written is logged.
    void Begin(const std::vector<std::string>& p_Folders);
    // Writes it with the commit just before the copy's final rename, and
    // without it again once the commit is done: 0, or 0xE0BD0082 recorded
    // when the record could not be made safe.
    ErrorT Commit(const TrkCommitT& p_Commit);
    ErrorT Committed();
    // Removes the record once the run's temporaries are gone.
    void End();

    // The record at p_Path: 0 with p_Record filled, ENOENT when there is
    // none, else the errno why it was not read, with words in p_Why for
    // EPERM (no regular file of this user with one name) and EINVAL (no
    // whole record of this form).
    static int Read(const std::string& p_Path, TrkRunRecordT& p_Record, std::string& p_Why);
    // Writes p_Record at p_Path as said above: 0, or the errno.
    static int Write(const std::string& p_Path, const TrkRunRecordT& p_Record);
    // Removes the record at p_Path and syncs its folder: 0, or the errno.
    static int Remove(const std::string& p_Path);

private:
    int write();
    ErrorT unwritten(int p_Error) const;

    std::string m_Folder;
    std::string m_Path;
    TrkRunRecordT m_Record;
    bool m_Written = false;
};

// "tracker.run" in p_DataFolder.
std::string TrkRunRecordPath(const std::string& p_DataFolder);
