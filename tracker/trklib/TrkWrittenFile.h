// The files the run writes and reads back (the inventory, the delta) are
// told by device and inode: a name in a folder that others may write can
// lead elsewhere by the time it is read, so a step reads a name again only
// while it still holds what the run renamed there.
#pragma once

#include <sys/stat.h>

#include <string>

// What one step renamed into place.
struct TrkFileIdT {
    bool m_Known = false;
    dev_t m_Device = 0;
    ino_t m_Inode = 0;

    static TrkFileIdT Of(const struct stat& p_Info);
};

// p_Path opened for reading, without following a link at the name or
// waiting on a pipe, only when it is the file p_Written names; when
// p_Written is unknown (a plug-in's tracker wrote the file) only a regular
// file of the running user with one link. -1 otherwise, with errno (ESTALE
// when another file lies at the name).
int TrkOpenWritten(const std::string& p_Path, const TrkFileIdT& p_Written);

// Records why p_Path was not read: the check's words for ESTALE, else the
// system's reason.
void TrkRecordUnreadWritten(const std::string& p_Path, int p_Errno);
