// FileListingC: a receiver that collects the names of a walk.
#pragma once

#include "common/file/FileListSinkI.h"
#include "common/file/FileListerI.h"
#include "common/file/FileNameArrayC.h"

// Owns its names, in the order of the walk. A directory that cannot be
// read stops the walk (warning answers Abort) and its error is kept, so a
// listing holds the names found so far and errorCode() tells what went
// wrong.
//
// Slot order: those of FileNameArrayC, then addFile, addDir, warning.
class FileListingC : public FileNameArrayC, public FileListSinkI {
public:
    // With synchronous, lister->listAll(this) runs at once (the lister is
    // gone afterwards); otherwise the caller drives the walk.
    FileListingC(FileListerI* lister, BooleanT synchronous);
    ~FileListingC() override {}

    ActionT addFile(FileNameC* name) override;
    ActionT addDir(FileNameC* name) override;
    ActionT warning(const FileNameC* name, ErrorT err) override;

    ErrorT errorCode() const { return err_code; }

    FileListerI* mLister;  // not owned
    BooleanT mSynchronous;
    ErrorT err_code;
};
