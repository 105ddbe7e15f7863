// FTPDirC: the remote directory of ftp locations. Open borrows a control
// connection from the pool; each operation sends one command sequence on
// it and runs the poll loop until the connection is idle again. File bytes
// go through the control connection's data streams into or out of the
// local file that the NetDirC copy engine reads and writes.
//
// A caller reads one channel for a failure: the operation's result. It is
// 0 or the code of the newest entry the operation recorded in the calling
// thread's error buffer, and those entries, oldest first, hold the words
// (the server's whole reply, the system's reason or the check that
// refused): the innermost failure first, then the step it failed. Entries
// of severity 'w' name a way that failed before the one that was taken
// (a refused rename before the final name's STOR). ErrorCode() and the
// control connection's state are the engine's own, read only by it and by
// tests.
#pragma once

#include <string>

#include "common/netlib/FTPC.h"
#include "common/netlib/NetDirC.h"

class FTPDataC;

// Where one copy goes: its path as sent, the folder's key for its way, and
// how the log names the folder.
struct FtpCopyPlaceT {
    std::string m_path;
    std::string m_where;
    std::string m_shown;
};

// Why a copy left the temporary way: the server's refusal in words, its
// reply code, and whether it says the command is not allowed (proof).
struct FtpWayLeftT {
    std::string m_why;
    long m_code = 0;
    bool m_proof = false;
};

constexpr ErrorT c_errFtpNoHost = 0xE0500005;
constexpr ErrorT c_errFtpMoveDir = 0xE0500022;
constexpr ErrorT c_errFtpMoveFile = 0xE0500023;
constexpr ErrorT c_errFtpUnknown = 0xE05003E9;
constexpr ErrorT c_errFtpConnection = 0xE0500400;
constexpr ErrorT c_errFtpOperation = 0xE0500403;
constexpr ErrorT c_errFtpResponse = 0xE0500404;
constexpr ErrorT c_errFtpChangeDir = 0xE050044C;
constexpr ErrorT c_errFtpShort = 0xE0500451;  // fewer bytes than the server announced
constexpr ErrorT c_errFtpUploadCut = 0xE0500459;  // an upload ended before the file's end
// The temporary of an upload is gone or holds other bytes than were sent.
constexpr ErrorT c_errFtpPartChanged = 0xE050045B;

class FTPDirC : public NetDirC {
public:
    // A URL without a host records 0xE0500005 (ErrorCode()).
    FTPDirC(const char* url, NetParamC* param);
    ~FTPDirC() override;

    ErrorT Open() override;
    void Close() override;
    ErrorT ChangeDir(const char* dir) override;
    // The listing goes to a private temporary file, at most 16 MB of it:
    // beyond that the listing fails with 0xE0500457 and the connection is
    // closed.
    ErrorT ListDir(const char* dir, FileListSinkI* sink) override;
    ErrorT MakeDir(const char* dir) override;
    ErrorT RemoveDir(const char* dir, BooleanT force) override;
    // 0 when CWD there succeeds (and CWD back to the directory of Open);
    // the errors recorded meanwhile are rolled back.
    ErrorT IsDir(const char* dir) override;
    // Delivered only when every byte of the local file went out, the data
    // connection ended in order after it (the server took every byte) and
    // the final reply is 2yz: a failed local read, a failed write on the
    // data connection and a data connection that ended early, was reset or
    // stayed open past the time-out are failures even after a 226. The
    // file goes up under the copy's own temporary name (ftp_PartName) and
    // takes its final name (RNFR, RNTO) once delivered and once SIZE, where
    // the server answers it, gives the bytes sent: a temporary that is gone
    // or holds other bytes fails the copy (0xE050045B). A 5yz to the STOR
    // itself (before any 1yz) refuses the temporary name; that, or a 5yz to
    // RNFR or RNTO, sends the file under its final name, and so do the later
    // files to that folder (FTPUploadWay.h). A 5yz after the data began
    // fails the transfer. A temporary that did not get the final name is
    // removed where the server lets it. A 5yz to the final name's own STOR
    // refuses the file for good: 0xE050045A, with the server's whole reply.
    // Another failure is 0xE050045C when the server's answer said why (a
    // reply that ended a STOR, a temporary gone or holding other bytes),
    // else 0xE0500452. No file under a final name is ever removed.
    ErrorT CopyFile(const char* local, const char* remote) override;
    // Into a temporary file beside local (ReplacingWriterC), put in place
    // once complete; fewer bytes than SIZE announced is a failure.
    ErrorT RetrieveFile(const char* remote, const char* local) override;
    ErrorT RemoveFile(const char* file, BooleanT force) override;
    NetDirStateT State() override;
    void Cancel() override;
    ErrorT RenameDir(const char* src, const char* dest, BooleanT force) override;
    // RNFR and RNTO, waited for (force is not used: the server decides
    // whether a file of the new name is replaced). A refusal says so with
    // the server's reply (0xE0500455).
    ErrorT RenameFile(const char* src, const char* dest, BooleanT force) override;
    StrNotifyT Watching(EventStreamC* source) override;
    void CloseData(BooleanT twoway) override;
    void Observe(EventStreamC* source, StrNotifyT event, long value) override;

    // The lines of a listing file to the sink, read line by line; 0 once it
    // was read.
    static ErrorT ParseListing(const char* file, FileListSinkI* sink);

    // The control connection borrowed from the pool (not owned), or null.
    FTPC* Control() const { return m_control; }

private:
    FTPC* m_control = nullptr;
    sxoff_t m_announced = -1;  // the size the server announced for a download
    bool m_listing = false;    // the transfer under way is a listing (capped)
    void RefuseListing();
    // The upload's data connection ended after the file's last byte: 0 when
    // the server closed it in order (it took every byte).
    ErrorT EndUpload(FTPDataC& p_Put);
    std::string m_endWords;      // why the check of the upload's end refused it
    std::string Server() const;  // "host:port"
    // One STOR of the whole local file (from its start) to p_Path.
    ErrorT Store(const char* p_Local, const std::string& p_Path, sxoff_t p_Size);
    // The upload under the temporary name or the final one (CopyFile).
    ErrorT Deliver(const char* p_Local, const std::string& p_Remote, sxoff_t p_Size);
    // The STOR under the final name; p_Left (when its words are not empty)
    // says why the temporary way was left, and the refusal is noted for the
    // folder (FTPUploadWay.h) on success.
    ErrorT StoreFinal(const char* p_Local, const FtpCopyPlaceT& p_Place, sxoff_t p_Size,
                      const FtpWayLeftT& p_Left);
    // The last reply refused p_What (" refused to rename ..."), in words.
    FtpWayLeftT WayLeft(const std::string& p_What, const FtpCopyPlaceT& p_Place) const;
    // The temporary is gone after its upload: true (and said) when nothing
    // stands under the final name either, as a pick-up job leaves a folder.
    bool TakenAway(const std::string& p_Part, const FtpCopyPlaceT& p_Place);
    // SIZE of p_Path says no such file (p_Reply: its words); the errors
    // recorded meanwhile are rolled back.
    bool SizeSaysGone(const std::string& p_Path, std::string& p_Reply);
    // RNFR and RNTO of exactly these paths.
    ErrorT Rename(const std::string& p_From, const std::string& p_To);
    // SIZE of the temporary once stored: 0 with p_Confirmed when it holds
    // p_Size bytes, 0 without when the server cannot tell, 0xE050045B when
    // it is gone or holds other bytes.
    ErrorT CheckTemporary(const std::string& p_Part, sxoff_t p_Size, bool& p_Confirmed);
    bool m_partGone = false;  // the last CheckTemporary found the temporary gone
    // DELE of a temporary that did not get its final name; a refusal is
    // only noted, with what stays.
    void RemoveTemporary(const std::string& p_Part);
    // The last command sent was one of the two and the server answered 5yz.
    bool RefusedWith5yz(FtpCommandT p_First, FtpCommandT p_Second) const;
    // The last Store's STOR was refused with a 5yz before any 1yz: the
    // name is refused, no transfer began.
    bool NameRefused() const { return m_nameRefused; }
    bool m_nameRefused = false;
    // The copy's last step failed on the server's answer: CopyFile's
    // failure is then 0xE050045C.
    bool m_answered = false;
    // The server's last refusal, whole, as a log may show it.
    std::string LastReply() const;
    ErrorT GetResponse();
    ErrorT LodgeFTPError(BooleanT p_NotStarted);
    // Sends one directory command (by its FTPC operation) and waits.
    ErrorT Command(void (FTPC::*p_Send)(const char*), const char* p_Path);
    // Runs one transfer whose data stream the control connection made.
    ErrorT Transfer(StreamC* p_Data);
};
