// The run record: a small file in the data folder, "tracker.run." followed
// by the run's mark (a number that every temporary of the output carries
// in its name, right after "tqm"), that lives while a run writes its
// output. It names the settings file of the run's configuration (the path
// as the kernel resolved it), the folders the output writes in, and, from just
// before the copy takes its final name in the upload folder until what
// that rename commits is done, the commit: the copy under its temporary
// name (with its device and inode) and its final name, the inventory that
// takes the kept one's place, the inventory type, the Generation the
// settings file held when the run read it and the one the copy carries,
// and the earlier copies it supersedes.
//
// The copy's final name is the run's one commit point: whichever run comes
// next sends the copy. The next run of the same configuration finds the
// record once it holds the lock of the data folder (TrkKilledRun.h); a
// record of another configuration sharing the data folder is left to that
// configuration, and since each run's record has a name of its own, no run
// writes over another's. Every write of the record goes to a new file in
// the data folder, is synced, renamed over the record's name and the
// folder synced, so the record on the disk is always one whole record.
#pragma once

#include <string>
#include <vector>

#include "common/error/api/ErrorTypes.h"
#include "common/file/FileFailure.h"
#include "tracker/trklib/TrkWrittenFile.h"

struct TrkCommitT {
    std::string m_Before;                   // the copy under its temporary name
    TrkFileIdT m_BeforeId;                  // the copy's device and inode
    std::string m_Copy;                     // the copy's final name
    std::string m_Pending;                  // what takes the kept inventory's place, or empty
    TrkFileIdT m_PendingId;                 // its device and inode
    std::string m_Kept;                     // the kept inventory
    std::string m_Type;                     // the inventory type, whose Generation it is
    std::string m_Generation;               // the Generation the copy carries
    bool m_HasFrom = false;                 // false in a record of an earlier version
    std::string m_From;                     // the Generation it advances from
    std::vector<std::string> m_Superseded;  // earlier copies, removed once it is safe
};

// The paths the commit names, each once: the copy under its temporary and
// its final name, the kept inventory and what takes its place (those that
// are not empty), then each earlier copy it supersedes.
std::vector<std::string*> TrkCommitPaths(TrkCommitT& p_Commit);
std::vector<const std::string*> TrkCommitPaths(const TrkCommitT& p_Commit);

struct TrkRunRecordT {
    std::string m_Mark;
    bool m_HasSettings = false;  // false in a record of an earlier version
    std::string m_Settings;      // the configuration's settings file, resolved
    TrkFileIdT m_SettingsId;     // an earlier version's: read, not used
    std::vector<std::string> m_Folders;
    bool m_HasCommit = false;
    TrkCommitT m_Commit;
};

// The record's text: a first line naming the format, then "Name=value"
// lines in the order of the record's fields (TrkRunRecord.cpp), a value's
// bytes below 0x20, 0x7F and '%' written as %XX, and a last line "End".
std::string TrkRunRecordText(const TrkRunRecordT& p_Record);
// The record p_Text holds; false, with why in p_Why, for a text that is
// no whole record of this form.
bool TrkParseRunRecord(const std::string& p_Text, TrkRunRecordT& p_Record, std::string& p_Why);

// The tag of the data folder p_DataFolder (6 digits of its device and
// inode; empty when it cannot be had), with which every mark of its runs
// begins: the runs of another data folder, which share a temporary or an
// upload folder, have marks of another tag.
std::string TrkDataFolderTag(const std::string& p_DataFolder);
// Whether the entry p_Entry of a folder is a temporary (as below) of a run
// of the data folder tagged p_Tag, whatever its mark, which goes to p_Mark.
bool TrkIsTaggedTemporary(const std::string& p_Entry, const std::string& p_Tag, std::string& p_Mark);

// Whether the entry p_Entry of a folder is a temporary of the run marked
// p_Mark: "tqm", the mark, a digit and more, or a replacing writer's
// temporary of such a name (CmnTempName.h).
bool TrkIsMarkedTemporary(const std::string& p_Entry, const std::string& p_Mark);

// The record's life, one stage at a time, each move made by one call and
// only in this order (a call out of order is an assertion):
//
//   c_Closed     -> c_Open        Open        tracker/tools/sxtrack/main.cpp,
//       once the run holds the data folder's lock and the records of killed
//       runs are dealt with (TrkFinishKilledRun): a new mark, nothing written.
//   c_Open       -> c_Begun       Begin       TrkTrackerOutputSteps.cpp,
//       BeginRecord, before the output's first temporary is made: the record
//       names the folders the output writes in.
//   c_Begun      -> c_Committing  Commit      TrkTrackerOutputSteps.cpp,
//       CommitCopy, just before the copy's final rename (nameCopy), the
//       run's commit point: the record names what that rename commits.
//   c_Committing -> c_Named       Named       TrkTrackerOutputSteps.cpp,
//       CommitCopy, once the copy has its final name: nothing is written.
//       Then Finish pays what the commit owes (TrkCommitTail.h): the
//       names made durable, the superseded copies gone, the kept inventory
//       replaced, the Generation saved.
//   c_Named      -> c_Committed   Committed   TrkTrackerOutputSteps.cpp,
//       Finish, once all that is done: the record names the folders only.
//   any stage    -> c_Ended       End         TrkTrackerC.cpp, Run, once the
//       run's temporaries are removed: the record is removed, but in
//       c_Named, where the copy has its name and what it commits is not
//       all done (a Generation that could not be saved, a full disk): that
//       record stays, with the inventory it names, and the next run that
//       holds the lock finishes the commit before anything else (rule 3).
//
// A run killed on the way leaves its record at its last stage; the next run
// of the configuration (TrkKilledRun.h) finds it: in c_Begun or
// c_Committed it removes the marked temporaries of the folders named
// (rule 4); in c_Committing or c_Named it first finishes the commit when
// the copy left its temporary name, else drops it (rule 3). A run killed in c_Open
// wrote nothing. A record that is not open (a tracker run in a test of its
// own, without a data folder) stays c_Closed: its calls write nothing.
enum class TrkRunStageE { c_Closed, c_Open, c_Begun, c_Committing, c_Named, c_Committed, c_Ended };

// The run's own record, in the data folder the program names once it holds
// that folder's lock. Without one the mark is empty and nothing is written.
class TrkRunRecordC {
public:
    static TrkRunRecordC& Instance();

    // The data folder whose lock the run holds, the run's settings file
    // and the Generation it held when the run read it (which the run's
    // commit advances from); a new mark is drawn, one that names no entry
    // there yet.
    void Open(const std::string& p_DataFolder, const std::string& p_SettingsFile,
              const std::string& p_GenerationFrom);
    bool IsOpen() const { return !m_Folder.empty(); }
    TrkRunStageE Stage() const { return m_Stage; }
    const std::string& Mark() const { return m_Record.m_Mark; }
    // The configuration's settings file, resolved (TrkSettingsFilePath).
    const std::string& Settings() const { return m_Record.m_Settings; }
    const std::string& Path() const { return m_Path; }

    // Writes the record naming p_Folders (the absolute ones) before the
    // first temporary is made there; one that cannot be written is logged.
    // Its name is taken by an empty file before the record's temporary
    // shows it, so no other user can put an entry there first.
    void Begin(const std::vector<std::string>& p_Folders);
    // Writes it with the commit (advancing from the Generation Open was
    // given) just before the copy's final rename, and
    // without it again once the commit is done: 0, or 0xE0BD0082 recorded
    // when the record could not be made safe.
    [[nodiscard]] ErrorT Commit(const TrkCommitT& p_Commit);
    // The copy has its final name: the commit is what remains.
    void Named();
    [[nodiscard]] ErrorT Committed();
    // A second copy of the run (a full inventory in place of a delta that
    // waits), once the first one's commit is done: the record takes its
    // commit, counted from p_GenerationFrom. False when the first one's
    // commit is not done.
    bool Again(const std::string& p_GenerationFrom);
    // Removes the record once the run's temporaries are gone; a record
    // whose copy has its name and whose commit is not done stays (said).
    void End();

    // The record at p_Path, or at p_Name in the open folder p_Folder, opened
    // without following a link, into p_Record: no failure, ENOENT when there
    // is none, else the errno why it was not read, with words for EPERM (no
    // regular file of this user with one name) and EINVAL (no whole record
    // of this form). An empty file at a record's name is the record of the
    // run its mark names, naming nothing: only the name was taken.
    static FileFailureT Read(const std::string& p_Path, TrkRunRecordT& p_Record);
    static FileFailureT ReadAt(int p_Folder, const std::string& p_Name, TrkRunRecordT& p_Record);
    // Writes p_Record at p_Path as said above: no failure, or the errno;
    // with p_InPlace, whether the record took its name all the same (only
    // the folder's sync after the rename failed).
    static FileFailureT Write(const std::string& p_Path, const TrkRunRecordT& p_Record,
                              bool* p_InPlace = nullptr);
    // Removes the record at p_Path and syncs its folder: no failure, or the
    // errno.
    static FileFailureT Remove(const std::string& p_Path);

private:
    // Whether the record moves from p_From to p_To: an open record asserts
    // that it stands at p_From, and moves; one that is not open stays.
    bool move(TrkRunStageE p_From, TrkRunStageE p_To);
    // A new mark, one that names no entry in the data folder yet.
    void drawMark();
    int write();
    std::string unwrittenWhy(int p_Error) const;
    ErrorT unwritten(int p_Error) const;

    std::string m_Folder;
    std::string m_Path;
    TrkRunRecordT m_Record;
    bool m_InPlace = false;  // the last write's record took its name
    TrkRunStageE m_Stage = TrkRunStageE::c_Closed;
    bool m_Again = false;  // Again() began the record anew: Begin() has nothing to do
    std::string m_GenerationFrom;
};

// "tracker.run" in p_DataFolder: the name of an earlier version's record,
// and the start of every record's name.
std::string TrkRunRecordPath(const std::string& p_DataFolder);
// The name of the record of the run marked p_Mark: "tracker.run." + p_Mark.
std::string TrkRunRecordName(const std::string& p_Mark);
// The mark of the record named p_Entry ("tracker.run." and a number),
// empty for the name an earlier version's record has ("tracker.run");
// false for any other name.
bool TrkIsRunRecordName(const std::string& p_Entry, std::string& p_Mark);
// Whether p_Text is a run of one or more decimal digits, as the numbers
// in the names of records and temporaries are.
bool TrkIsDigitRun(const std::string& p_Text);
// Whether p_Entry is a temporary of a write of a record, the mark of that
// record (empty for an earlier version's) in p_Mark.
bool TrkIsRunRecordTemporary(const std::string& p_Entry, std::string& p_Mark);
// The settings file p_Path leads to, as the kernel resolves it: its real
// path (every link and "." resolved, a link at the file's own name
// included); for a file that is not there, the real path of its folder and
// its name; p_Path as it stands when its folder cannot be resolved. A configuration is that file,
// however its path is spelled; its device and inode are no identity across
// runs (each run rewrites the file by a rename, and a freed inode goes to
// the next new file).
std::string TrkSettingsFilePath(const std::string& p_Path);
// Whether the record p_Record belongs to the configuration whose settings
// file is p_Settings: the same file, as TrkSettingsFilePath resolves both.
bool TrkIsOwnRecord(const TrkRunRecordT& p_Record, const std::string& p_Settings);
