// NetDirC: the remote directory through which the upload engine works on a
// location, whatever its protocol. It owns what every kind shares: the copy
// engine that moves bytes between a local file and a data stream inside the
// poll loop (under the registry's rate limit), the table of directories
// known to exist, path helpers and error lodging. LocalDirC, the WebDAV and
// the FTP kinds derive.
//
// A copy: the kind opens the local file (m_pfLocal; OpenLocal) and makes
// the data stream (m_poData) with this directory as its watcher; each poll pass then
// moves one piece of at most 16384 bytes in Observe, and the transfer ends
// when the data stream is destroyed (CloseData).
#pragma once

#include <cstdio>
#include <string>

#include "common/file/FileListSinkI.h"
#include "common/hshlib/StringHashTblC.h"
#include "common/netlib/EventStreamC.h"
#include "common/netlib/NetParamC.h"
#include "common/netlib/StreamC.h"
#include "common/string/api/ArgListC.h"

class URLC;

enum NetDirStateT { NetDirWaiting = 0, NetDirOK = 1, NetDirFail = 2, NetDirDone = 3 };

constexpr ErrorT c_errNetNotSupported = 0xE050001A;

// Messages of the directory operations (every kind).
constexpr ErrorT c_errDirMakeDir = 0xE050044D;
constexpr ErrorT c_errDirRemoveDir = 0xE050044E;
constexpr ErrorT c_errDirList = 0xE050044F;
constexpr ErrorT c_errDirRemoveFile = 0xE0500450;
constexpr ErrorT c_errDirWriteRemote = 0xE0500452;
constexpr ErrorT c_errDirReadLocal = 0xE0500453;
constexpr ErrorT c_errDirWriteLocal = 0xE0500454;
constexpr ErrorT c_errDirMoveFile = 0xE0500455;
constexpr ErrorT c_errDirMoveDir = 0xE0500456;
// The server refused the file for good under its name (an FTP 5yz to its
// STOR, an HTTP refusal of its PUT): another file may still go there.
constexpr ErrorT c_errDirFileRefused = 0xE050045A;
// The remote file was not written, and the server's answer said why (a
// reply that ended its transfer, a stored file other than was sent): the
// entries before it hold the server's words, and no network is to blame.
constexpr ErrorT c_errDirWriteAnswered = 0xE050045C;
constexpr ErrorT c_errDirNoErrno = 0xE05003EA;
// What a listing's answer (and any answer kept whole) may hold, every kind:
// beyond it the request fails with c_errListingTooLarge.
constexpr size_t c_listingMaxBytes = 16 * 1024 * 1024;
constexpr ErrorT c_errListingTooLarge = 0xE0500457;


class NetDirC : public EventStreamC, public StreamWatcherC {
public:
    // Inactive and unregistered; the owner sets the watcher and checks
    // ErrorCode(), then calls Open().
    NetDirC(const char* address, NetParamC* param);
    ~NetDirC() override;

    virtual ErrorT Open() = 0;
    virtual void Close() = 0;
    virtual ErrorT ChangeDir(const char* dir);
    virtual ErrorT ListDir(const char* dir, FileListSinkI* sink) = 0;
    virtual ErrorT MakeDir(const char* dir) = 0;
    virtual ErrorT RemoveDir(const char* dir, BooleanT force) = 0;
    // 0: dir is a directory.
    virtual ErrorT IsDir(const char* dir) = 0;
    virtual ErrorT CopyFile(const char* local, const char* remote) = 0;
    virtual ErrorT RetrieveFile(const char* remote, const char* local) = 0;
    virtual ErrorT InitiateRetrieveFile(const char* local);
    virtual BooleanT InProgress();
    virtual ErrorT CompleteRetrieveFile();
    virtual ErrorT RemoveFile(const char* file, BooleanT force) = 0;
    // NetDirDone when the registry has no active stream, else NetDirWaiting.
    virtual NetDirStateT State();
    // One poll pass.
    virtual void Continue();
    virtual void Cancel() {}
    virtual ErrorT RenameDir(const char* src, const char* dest, BooleanT force) = 0;
    virtual ErrorT RenameFile(const char* src, const char* dest, BooleanT force) = 0;
    virtual LongLongT DiskFree(const char*) { return -1; }
    virtual LongLongT Length(const char*) { return -1; }
    // The copy engine.
    void Observe(EventStreamC* source, StrNotifyT event, long value) override;
    StrNotifyT Watching(EventStreamC* source) override;
    // Destroys the data stream (once; re-entry is ignored).
    virtual void CloseData(BooleanT twoway);

    const char* GetDirectory() const { return m_sDir.c_str(); }
    // New[] texts, freed by the caller: dir + "/" (unless dir ends in "/")
    // + name; path cut at its last "/" (empty without one); the text after
    // the last "/" (all of path without one).
    static char* ComposeName(const char* dir, const char* name);
    static char* DirName(const char* path);
    static char* BaseName(const char* path);
    // 0 when dir is known to exist, else IsDir(dir), remembered when 0.
    ErrorT DirExists(const char* dir);
    void AddDir(const char* dir);
    void DeleteDir(const char* dir);
    // The bytes the rate limit allows now (RateStop, RatePause, a count, or
    // RateUnlimited).
    U64BitT MayWrite();
    void Wrote(U64BitT n) { cur_bytes += n; }
    // Records an entry in the calling thread's error buffer; returns code.
    // A null text leaves it to the catalogue (system texts for errno codes).
    static ErrorT LodgeError(ErrorT code, const char* text);
    static ErrorT LodgeError(ErrorT code, const char* text, const ArgListC& args);
    // The local file of the copies that follow, already open and judged by
    // the caller (not owned; -1, the default: none). A copy then reads it
    // from its start and never opens the local name, which only names the
    // file in messages.
    void SetLocalSource(int fd) { m_localSource = fd; }

    URLC* m_poURL;
    std::string m_sDir;
    FILE* m_pfLocal;
    StreamC* m_poData;
    BooleanT m_bStarting;
    BooleanT m_bClosing;
    NetParamC* m_poNetParam;
    U64BitT max_rate;
    U64BitT cur_bytes;
    int avg_time;
    StreamTimeT last_calc;
    StringHashTblC m_oHashTable;

protected:
    // The local file of a copy, for reading: a stream of its own over the
    // source set, else local opened by its name; null (errno set) when it
    // cannot be had.
    FILE* OpenLocal(const char* local);

    // Bytes of the local file that went to the data stream in this transfer.
    sxoff_t m_moved;
    int m_localSource;

private:
    void SendPiece();
    void ReceivePiece(long value);
};
