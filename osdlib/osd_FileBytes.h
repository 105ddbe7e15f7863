// A whole file read from one descriptor.
#pragma once

#include <string>

struct osd_FileBytesT {
    enum StatusE { OK, NOT_FOUND, READ_ERROR };

    StatusE m_eStatus = NOT_FOUND;
    int m_nErrno = 0;
    // The bytes and a NUL after them (new[]; the holder frees it).
    char* m_sBytes = nullptr;
    size_t m_nSize = 0;
};

// NOT_FOUND: missing or not a regular file. READ_ERROR: it could not be
// opened or read to its end (m_nErrno). Opened close-on-exec and without
// waiting on a file that turned into a pipe; never follows into a
// non-regular file.
osd_FileBytesT osd_ReadFileBytes(const char* p_sPath);
