// A folder a run writes in, open as the folder rule walks it
// (PathTrustWalk.h), for the calls made through its descriptor.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "common/cmnlib/ReplaceFile.h"
#include "common/file/PathTrustWalk.h"

class TrkWalkedFolderT {
public:
    explicit TrkWalkedFolderT(const std::string& p_Path)
        : m_Fd(PathTrustWalkToFile(p_Path + "/.", S_IWOTH, false).m_Folder) {}
    ~TrkWalkedFolderT() {
        if (m_Fd >= 0) close(m_Fd);
    }
    TrkWalkedFolderT(const TrkWalkedFolderT&) = delete;
    TrkWalkedFolderT& operator=(const TrkWalkedFolderT&) = delete;
    // -1 when the folder could not be opened so.
    int Fd() const { return m_Fd; }
    // Syncs the folder once an entry of it changed: 0, or the errno.
    int Sync() const { return ReplaceFileSyncFolder(m_Fd); }

private:
    int m_Fd;
};
