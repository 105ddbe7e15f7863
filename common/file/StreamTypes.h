// Counts, sizes, descriptors and the modes of the byte streams.
#pragma once

#include <sys/types.h>

#include <cstdint>

typedef ssize_t FileXferT;    // bytes moved by one transfer; -1 for failure
typedef int64_t FileSizeT;    // size or position; -1 for failure or unknown
typedef int NativeFileDescT;  // descriptor; -1 for none

enum WhenceT { FROM_BEGINNING = 0, FROM_CURRENT = 1, FROM_END = 2 };

enum FileOpenModeT {
    FMODE_APPEND = 0,        // create if missing; every write lands at the end
    FMODE_CREATE = 1,        // create if missing, then empty it
    FMODE_CREATENEW = 2,     // create; fails when the file exists
    FMODE_OPEN = 3,          // must exist
    FMODE_OPENORCREATE = 4,  // create if missing
    FMODE_TRUNCATE = 5       // must exist; emptied
};

// Bit values.
enum FileAccessT { FACCESS_READ = 1, FACCESS_WRITE = 2, FACCESS_READWRITE = 3 };

// What other openers may do while a stream is open.
enum FileShareT { SHARE_NONE = 0, SHARE_READ = 1, SHARE_WRITE = 2, SHARE_READWRITE = 3 };
