// RemoteFileListerC: walks a folder tree on a connected remote directory
// and reports every file and folder to a list sink, depth first, one
// ListDir request per folder. Names come from the server: "." and "..",
// and names that are not one plain component ('/' or NUL in them, empty),
// are neither reported nor descended into, so nothing a server says can
// lead the walk (or a removal built on it) out of the root.
//
// A lister is made for one walk: listAll once, then the caller deletes it
// (unlike the file service's listers, it does not destroy itself).
#pragma once

#include "common/file/FileListSinkI.h"
#include "common/file/FileListerI.h"
#include "common/file/FileNameC.h"
#include "sxklib/RemoteDirStackC.h"

class NetDirC;

// Slot order (that of FileListerI): destructor, getNext(sink), listAll,
// getNext(name, is_dir), getNext(name, info), cancel, ascend, clearError.
class RemoteFileListerC : public FileListerI {
public:
    // net is not owned; flags c_listRecursive and c_listRelative count.
    RemoteFileListerC(NetDirC* net, const FileNameC& root, FileListFlagsT flags);
    ~RemoteFileListerC() override;
    RemoteFileListerC(const RemoteFileListerC&) = delete;
    RemoteFileListerC& operator=(const RemoteFileListerC&) = delete;

    // 0xE0690028, nothing recorded: only listAll walks.
    ErrorT getNext(FileListSinkI* sink) override;
    // 0 after the whole walk, else the first failing ListDir's result. The
    // directory's current folder is the same afterwards ("/" when it had
    // none).
    ErrorT listAll(FileListSinkI* sink) override;
    ErrorT getNext(FileNameC*& file, BooleanT& is_dir) override;
    ErrorT getNext(FileNameC*& file, FileInfoC*& info) override;
    // Drops every folder still queued; 0.
    ErrorT cancel() override;
    ErrorT ascend() override;
    void clearError() override {}

    // One entry of the folder being listed; the sink owns name afterwards.
    FileListSinkI::ActionT report(FileListSinkI* sink, FileNameC* name, BooleanT isDir);

    NetDirC* net_p;
    FileNameC* root_p;   // owned
    BooleanT recursive;
    BooleanT relative;
    FileNameC* start_p;  // owned: the folder being listed, relative to the root
    RemoteDirStackC stack;
};

// What the lister gives the directory: entries go through the lister's
// report, warnings straight to the real sink.
class RemoteFileListSinkC : public FileListSinkI {
public:
    RemoteFileListSinkC(FileListSinkI* sink, RemoteFileListerC* lister)
        : real_sink_p(sink), lister_p(lister) {}
    ActionT addFile(FileNameC* name) override { return lister_p->report(real_sink_p, name, false); }
    ActionT addDir(FileNameC* name) override { return lister_p->report(real_sink_p, name, true); }
    ActionT warning(const FileNameC* name, ErrorT err) override {
        return real_sink_p->warning(name, err);
    }

    FileListSinkI* real_sink_p;   // not owned
    RemoteFileListerC* lister_p;  // not owned
};
