// LocalDirC: the transfer directory of plain file paths ("file" locations).
// Copies run through the copy engine with a FileC as the data stream.
//
// A copy never writes the destination in place: it goes to a unique
// temporary file beside it (mode 0600 while written), which is flushed to
// disk, given mode 0666 less the umask (never writable by group or
// others) and renamed over the destination.
// A failure leaves the old file and no temporary file; a source and
// destination that are one file are refused.
#pragma once

#include <string>

#include "common/netlib/NetDirC.h"

class LocalDirC : public NetDirC {
public:
    explicit LocalDirC(const char* address);

    ErrorT Open() override { return 0; }
    void Close() override { CloseData(true); }
    void Cancel() override { CloseData(true); }
    ErrorT ListDir(const char* dir, FileListSinkI* sink) override;
    ErrorT MakeDir(const char* dir) override;
    ErrorT RemoveDir(const char* dir, BooleanT force) override;
    ErrorT IsDir(const char* dir) override;
    ErrorT CopyFile(const char* src, const char* dest) override;
    ErrorT RetrieveFile(const char* src, const char* dest) override;
    ErrorT RemoveFile(const char* file, BooleanT force) override;
    ErrorT RenameDir(const char* src, const char* dest, BooleanT force) override;
    ErrorT RenameFile(const char* src, const char* dest, BooleanT force) override;
    LongLongT DiskFree(const char* dir) override;
    LongLongT Length(const char* file) override;

    // path without trailing "/" ("/" stays "/").
    static std::string ToLocal(const char* path);

private:
    ErrorT LocalCopy(const char* src, const char* dest, ErrorT second);
    // The copy into an open temporary file; the directory's error, or 0.
    ErrorT RunCopy(const std::string& temp);
    ErrorT Rename(const char* src, const char* dest, BooleanT force);
};
