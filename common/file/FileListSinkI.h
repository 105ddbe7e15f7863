// The receiver of a directory walk; its answers steer the walk.
#pragma once

#include "common/error/api/ErrorTypes.h"

class FileNameC;

// Slot order after the two destructor slots: addFile, addDir, warning.
class FileListSinkI {
public:
    enum ActionT {
        Continue = 0,  // go on (a directory is entered in a recursive walk)
        Prune = 1,     // do not enter this directory
        Ascend = 2,    // leave the directory being read
        Abort = 3      // stop the walk
    };

    virtual ~FileListSinkI() {}
    // An entry that is not a directory; the receiver owns name.
    virtual ActionT addFile(FileNameC* name) = 0;
    // A directory; the receiver owns name.
    virtual ActionT addDir(FileNameC* name) = 0;
    // A directory that cannot be read, with the system error; name is lent.
    virtual ActionT warning(const FileNameC* name, ErrorT err) = 0;
};
