// FileListerC: the walker over the POSIX directory calls.
#pragma once

#include <sys/types.h>

#include <memory>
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
// However deep the tree, the walk holds at most c_openLevels directories
// open: a shallower one is read to its end into memory and closed, and
// opened again (one level at a time from the start, each checked to be the
// same directory) when the walk returns to it. A folder that cannot be
// opened, or is no longer the one the walk left, is reported as unreadable.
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
    // The folder that could not be read while err_code holds its error
    // (null when none); owned by the lister.
    const FileNameC* failedFolder() const { return err_code != 0 ? m_failed.get() : nullptr; }

    // The most directories a walk holds open at once.
    static constexpr size_t c_openLevels = 32;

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
    // Reports folder as unreadable with errno's reason; takes ownership.
    ErrorT unreadable(FileListSinkI* sink, FileNameC* folder);
    // The status of entry name of the innermost directory, full name full.
    FileInfoC* entryInfo(const FileNameC& full, const char* name, unsigned char type, bool wantInfo,
                         BooleanT& is_dir);
    // The UTF-8 of dir's path; the entries of one directory ask for the
    // same text one after another.
    std::string_view folderBytes(const FileNameC& dir);
    // Queues dir (entry entryName of the innermost directory) to be entered.
    void queue(const FileNameC* dir, const char* entryName);
    void dropNext();
    // Records dp as the next level; false (errno set) when its status
    // cannot be had, or with an ancestor's identity when it is one of the
    // directories above (a followed link back).
    bool enterUnlessOpen(DIR* dp, bool& ancestor);
    // The levels the stack still holds.
    void syncLevels();
    // Closes the shallowest open levels beyond c_openLevels.
    void limitOpen();
    // Opens the innermost level again after the walk returned to it; 0, or
    // the result of the step that ends here.
    ErrorT reopenTop(FileListSinkI* sink, bool& stepDone);
    // Opens level i from level i-1 (or from the start for 0).
    DIR* reopenLevel(size_t i);
    // The next entry of the innermost level: false at its end.
    bool nextEntry(const char*& name, unsigned char& type);
    // Gives reported (and its ownership) to the receiver.
    ErrorT hand(FileNameC* reported, BooleanT is_dir, const char* name, FileListSinkI* sink);

    std::string m_nextEntry;  // nextdir's entry name in the innermost directory
    const char* m_entryName = nullptr;  // in the innermost directory's readdir record
    // What the walk knows of each level of the stack, outermost first.
    struct LevelT {
        std::string entry;  // its name in the level above (empty for the start)
        dev_t dev;
        ino_t ino;
        bool buffered;  // closed once: the rest of its entries are in rest
        std::vector<std::pair<std::string, unsigned char>> rest;  // name, d_type
        size_t next;
    };
    std::vector<LevelT> m_levels;
    size_t m_openFrom = 0;  // levels below this index are closed
    std::unique_ptr<FileNameC> m_failed;  // the folder err_code is about
    StringC m_folderText;                             // the text folderBytes answered last
    std::string m_folderBytes;                        // its UTF-8
};
