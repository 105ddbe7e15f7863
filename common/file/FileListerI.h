// A directory walk, pulled one entry at a time or pushed into a receiver.
#pragma once

#include "common/error/api/ErrorTypes.h"
#include "common/string/api/BasicTypes.h"

class FileInfoC;
class FileListSinkI;
class FileNameC;

// Bits given when a lister is made.
typedef unsigned int FileListFlagsT;
constexpr FileListFlagsT c_listRecursive = 0x1;      // descend into subdirectories
constexpr FileListFlagsT c_listFollowLinks = 0x2;    // a link's target decides its kind
constexpr FileListFlagsT c_listRelative = 0x4;       // names relative to the start
constexpr FileListFlagsT c_listIncludeDotDot = 0x8;  // report ".." entries

// The end of a walk; not an error, nothing is recorded.
constexpr ErrorT c_errListEnd = 0xE0CB0001;

// A non-zero result of getNext or any result of listAll means the walk is
// over and the lister has destroyed itself: it must not be touched again.
// A caller that stops pulling early calls cancel().
//
// Slot order after the two destructor slots: getNext(sink), listAll,
// getNext(file, is_dir), getNext(file, info), cancel, ascend, clearError.
class FileListerI {
public:
    virtual ~FileListerI() {}
    // One step; the names go to sink.
    virtual ErrorT getNext(FileListSinkI* sink) = 0;
    // Steps until the walk ends: 0 at the normal end, else the error.
    virtual ErrorT listAll(FileListSinkI* sink) = 0;
    // One step; on 0 the caller owns file (null for a step without an
    // entry), and is_dir tells whether it is a directory.
    virtual ErrorT getNext(FileNameC*& file, BooleanT& is_dir) = 0;
    // One step; on 0 the caller owns file and info (either may be null).
    virtual ErrorT getNext(FileNameC*& file, FileInfoC*& info) = 0;
    // Destroys the lister; returns c_errListEnd.
    virtual ErrorT cancel() = 0;
    // The directory just returned is not entered, or else the innermost
    // open directory is closed. Returns 0.
    virtual ErrorT ascend() = 0;
    // Lets a walk stopped by an error go on.
    virtual void clearError() = 0;
};
