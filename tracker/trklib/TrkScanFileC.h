// TrkScanFileC: one file of the file scan, read through a single checked
// descriptor: opened without following a link and without waiting on a
// FIFO, and used only when fstat shows a regular file with the device and
// inode the walk saw. Digest, embedded bytes, tag files and the SWID check
// all read through it, so a file swapped after the walk's status is never
// read in its place.
#pragma once

#include <sys/stat.h>

#include <ctime>
#include <memory>
#include <string>

#include "common/file/StreamTypes.h"
#include "common/string/api/StringC.h"

class FileInfoC;
class InputStreamC;

class TrkScanFileC {
public:
    // Reads that saw the file change before the digest is given up.
    static constexpr int c_SettleTries = 3;

    // walked: the walk's status of the file (not kept), or null to accept
    // any regular file at path.
    TrkScanFileC(const StringC& path, const FileInfoC* walked);
    // The file as the walk found it: entry (its name's bytes) in the open
    // directory folder, both outliving this object. path is only what it
    // is called; every read goes through the entry, whatever bytes its name
    // holds and however long its path.
    TrkScanFileC(const StringC& path, const FileInfoC* walked, int folder, const char* entry);
    ~TrkScanFileC();
    TrkScanFileC(const TrkScanFileC&) = delete;
    TrkScanFileC& operator=(const TrkScanFileC&) = delete;

    const StringC& path() const { return m_Path; }
    // Opens on the first call; whether the descriptor is the checked file.
    bool readable();
    // Length and modification time: of the bytes read whole when they
    // were, else the walk's status, else of the descriptor (or, when it
    // cannot be opened, what the file service says: -1 and 0).
    FileSizeT size();
    time_t modified();

    // The lower-case hexadecimal MD5 of the file's bytes, computed once;
    // "" when it cannot be read or kept changing for c_SettleTries reads.
    // With keepLimit >= 0 the bytes are kept as well while they stay
    // within keepLimit (see bytes).
    StringC digest(FileSizeT keepLimit = -1);
    bool hasDigest() const { return m_DigestDone; }

    enum BytesE { BYTES_OK, BYTES_UNREADABLE, BYTES_TOO_LARGE };
    // The whole file, at most limit bytes (read once and kept); a file
    // longer than limit gives BYTES_TOO_LARGE and nothing.
    BytesE bytes(FileSizeT limit, const std::string*& out);
    // The first bytes, at most count (from the kept bytes when there are).
    bool head(size_t count, std::string& out);
    // A new stream over the file from its start, or null when unreadable.
    std::unique_ptr<InputStreamC> stream();

private:
    struct PassT {
        bool m_Hash = false;
        FileSizeT m_KeepLimit = -1;  // -1: keep nothing
        bool m_TooLarge = false;
        std::string m_Kept;
        char m_Hex[33] = {0};
    };
    // One read of the whole file; true when fstat before and after agree
    // with each other and with the bytes read.
    bool readPass(PassT& pass, bool first);
    void readWhole(PassT& pass);
    bool statNow(struct stat& st);
    // Whether m_Stat is the status to report.
    bool statKnown();

    StringC m_Path;
    int m_Folder;          // AT_FDCWD unless opened through the walk's entry
    const char* m_Entry;   // null unless opened through the walk's entry
    bool m_HaveWalked;
    dev_t m_Device;
    ino_t m_Inode;
    FileSizeT m_WalkedSize;
    time_t m_WalkedModified;

    bool m_Opened;
    int m_Fd;
    struct stat m_Stat;  // of the descriptor; after the last whole read when there was one

    bool m_DigestDone;
    StringC m_Digest;
    bool m_BytesDone;
    BytesE m_BytesState;
    FileSizeT m_BytesLimit;
    std::string m_Bytes;
};
