// SxkNetFileListSinkC: collects a listing into a file list and a folder
// list, both owning their names.
#pragma once

#include "common/file/FileListSinkI.h"
#include "common/file/FileNameArrayC.h"

class SxkNetFileListSinkC : public FileListSinkI {
public:
    SxkNetFileListSinkC() : m_files(true), m_dirs(true) {}

    ActionT addFile(FileNameC* name) override {
        m_files.add(name);
        return Continue;
    }
    ActionT addDir(FileNameC* name) override {
        m_dirs.add(name);
        return Continue;
    }
    ActionT warning(const FileNameC*, ErrorT) override { return Continue; }

    FileNameArrayC* GetFileList() { return &m_files; }
    FileNameArrayC* GetDirectoryList() { return &m_dirs; }

    FileNameArrayC m_files;
    FileNameArrayC m_dirs;
};
