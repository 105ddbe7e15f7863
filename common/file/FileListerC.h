// FileListerC: the walker over the POSIX directory calls.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/file/DIRStackC.h"
#include "common/file/FileListSinkI.h"
#include "common/file/FileListerI.h"
#include "common/string/api/StringC.h"

// Depth first, each directory reported before its contents, entries in the
// order readdir gives them. "." is never reported, ".." only with
// c_listIncludeDotDot and never entered. A walk that follows links does not
// enter a directory (by device and inode) that is open above it, so a link
// back to an ancestor cannot make it loop; a directory reached by several
// ways is walked once for each.
//
// Slot order: those of FileListerI, then getNext(file, info, sink), filter.
class FileListerC : public FileListerI {
public:
    // Nothing is opened yet. A relative walk reports names relative to dir.
    FileListerC(const FileNameC* dir, FileListFlagsT flags);
    // Deletes nextdir and start and closes every open directory.
    ~FileListerC() override;
    FileListerC(const FileListerC&) = delete;
    FileListerC& operator=(const FileListerC&) = delete;

    ErrorT getNext(FileListSinkI* sink) override;
    ErrorT listAll(FileListSinkI* sink) override;
    ErrorT getNext(FileNameC*& file, BooleanT& is_dir) override;
    ErrorT getNext(FileNameC*& file, FileInfoC*& info) override;
    ErrorT cancel() override;
    ErrorT ascend() override;
    void clearError() override;
    // One step of the walk; the lister stays alive whatever the result. On
    // 0, file and info (either may be null) belong to the caller.
    virtual ErrorT getNext(FileNameC*& file, FileInfoC*& info, FileListSinkI* sink);
    // Whether an entry is reported (directories are walked regardless).
    virtual BooleanT filter(const FileNameC* filename, BooleanT isDir);

    // The entry the last step returned, as the system names it: the open
    // directory that holds it (-1 when none) and its name's bytes (null
    // when none). Both hold until the next step; the reported name is
    // text, which need not be the entry's bytes (a name that is not UTF-8,
    // a path longer than the system reads at once).
    int entryFolder();
    const char* entryName() const { return m_entryName; }

    BooleanT recursive;
    BooleanT follow_links;
    BooleanT relative;
    BooleanT include_dotdot;
    FileListSinkI::ActionT action;
    FileNameC* start;    // owned; relative walks only
    FileNameC* nextdir;  // owned; the directory to open on the next step
    ErrorT err_code;     // 0, an error that ends the walk, or c_errListEnd
    DIRStackC stack;

private:
    ErrorT step(FileNameC*& file, FileInfoC*& info, BooleanT& is_dir, FileListSinkI* sink,
                bool wantInfo);
    // Opens nextdir; 0, or the result of the step that ends here.
    ErrorT openNext(FileListSinkI* sink, bool& stepDone);
    ErrorT unreadable(FileListSinkI* sink);
    // The status of entry name of the innermost directory, full name full.
    FileInfoC* entryInfo(const FileNameC& full, const char* name, unsigned char type, bool wantInfo,
                         BooleanT& is_dir);
    // The UTF-8 of dir's path; the entries of one directory ask for the
    // same text one after another.
    std::string_view folderBytes(const FileNameC& dir);
    // Queues dir (entry entryName of the innermost directory) to be entered.
    void queue(const FileNameC* dir, const char* entryName);
    void dropNext();
    // Records dp as open; false when it is one of the open directories
    // already (or its status cannot be had).
    bool enterUnlessOpen(DIR* dp);
    // Gives reported (and its ownership) to the receiver.
    ErrorT hand(FileNameC* reported, BooleanT is_dir, const char* name, FileListSinkI* sink);

    std::string m_nextEntry;  // nextdir's entry name in the innermost directory
    const char* m_entryName = nullptr;  // in the innermost directory's readdir record
    std::vector<std::pair<dev_t, ino_t>> m_openIds;  // of the stack; links followed only
    StringC m_folderText;                             // the text folderBytes answered last
    std::string m_folderBytes;                        // its UTF-8
};
