// FTPC: the client end of an FTP control connection, kept in the
// connection pool. It sends one command at a time and reads the reply as
// the poll loop reports its stream readable: the login (USER, PASS, REST 0,
// SITE UMASK 022, TYPE, PWD), the directory commands, and the command
// sequences of listings and transfers over passive data connections
// (FTPDataC). Every awaited reply has the registry's time-out as its
// deadline, checked between poll passes and on every line read.
#pragma once

#include <string>
#include <vector>

#include "common/netlib/FTPText.h"
#include "common/netlib/PersistC.h"

class BasicCredentialC;
class BufferedStreamC;
class FTPDataC;

constexpr ErrorT c_errFtpClosed = 0xE050000A;      // closed while not idle
constexpr ErrorT c_errFtpGreeting = 0xE050001C;    // greeting not of class 2
constexpr ErrorT c_errFtpNotReady = 0xE050001D;    // a command outside FtpLogin and FtpConn
constexpr ErrorT c_errFtpUnexpected = 0xE0500020;  // a reply the sequence does not expect
constexpr ErrorT c_errFtpRefused = 0xE05003EC;     // listing, download or upload refused
constexpr ErrorT c_errFtpNoLogin = 0xE05003F8;     // no credentials to log in with

enum FtpCommandT {
    FTP_Null = 0,
    FTP_AllocateSpace,
    FTP_AbortFile,
    FTP_Chdir,
    FTP_Delete,
    FTP_List,
    FTP_Mkdir,
    FTP_NameList,
    FTP_NoOp,
    FTP_Password,
    FTP_Passive,
    FTP_Port,
    FTP_PrintWorkingDir,
    FTP_Quit,
    FTP_Reinitialize,
    FTP_Restart,
    FTP_RetrieveFile,
    FTP_Rmdir,
    FTP_Site,
    FTP_Size,
    FTP_Status,
    FTP_StoreFile,
    FTP_System,
    FTP_Type,
    FTP_User,
    FTP_RenameFrom,
    FTP_RenameTo,
    FTP_Max_Command
};

enum FtpStateT { FtpWaiting = 0, FtpLogin = 1, FtpConn = 2, FtpData = 3, FtpBad = 4, FtpDone = 5 };

enum FtpReplyClassT {
    FtpSuccessPrelim = 1,
    FtpSuccessComplete = 2,
    FtpSuccessPending = 3,
    FtpFailTransient = 4,
    FtpFailPermanent = 5
};

class FTPC : public PersistC, public StreamWatcherC {
public:
    // The text sent for each command, by FtpCommandT; the last entry null.
    static const char* const Commands[FTP_Max_Command + 1];

    // The password of the anonymous login: a setting whose default is
    // "anonymous@" (no person's address).
    static const std::string& AnonymousPassword();
    static void SetAnonymousPassword(const std::string& p_Password);

    // stream (owned) is the connected control stream; without one the
    // connection is FtpDone at once. The pool key's protocol becomes 21.
    FTPC(StreamC* stream, URLC* url, NetParamC* param, CredentialC* creds);
    ~FTPC() override;

    void Reset(const char* referrer, NetParamC* param, CredentialC* creds,
               CredentialC* proxy_creds, const char* connection) override;
    BooleanT Reuseable() override;
    void Start() override;
    sxoff_t read(char*, sxoff_t) override { return -1; }
    sxoff_t write(const char*, sxoff_t) override { return -1; }
    BooleanT Readable() override { return false; }
    BooleanT Writable() override { return false; }
    // A reply (the greeting among them) must be complete within the
    // time-out of its command, however it trickles.
    int PollOrFd(StrNotifyT) override;
    void SetActive(BooleanT on) override;
    void Observe(EventStreamC* source, StrNotifyT event, long value) override;
    StrNotifyT Watching(EventStreamC* source) override;
    virtual void Reset(const char* url, NetParamC* param, CredentialC* creds, const char* connection);
    void AtDestroy() override;

    void Chdir(const char* path);
    void Mkdir(const char* path);
    void Rmdir(const char* path);
    void Delete(const char* path);
    // SIZE alone (no transfer follows); the reply is the command's.
    void Size(const char* path);
    // RNFR from, then RNTO to once the server answers 350; the RNTO's reply
    // is the rename's.
    void Rename(const char* from, const char* to);
    void Abort();
    void Quit();
    void Restart(unsigned long offset);
    // Only in FtpConn (else null): a new data stream for the path (the
    // previous one destroyed), which the caller watches. Lsdir sends PASV;
    // GetFile and PutFile start the transfer (SIZE, or PASV for an upload).
    FTPDataC* Lsdir(const char* path);
    FTPDataC* GetFile(const char* path);
    FTPDataC* PutFile(const char* path);
    // Replacing the data stream by null during a transfer starts the wait
    // for the transfer's final reply.
    void SetData(FTPDataC* p_Data);
    // State FtpDone; the stream is destroyed.
    void Close();
    // Hands the connection back to the pool at once when idle.
    void AwaitClose(BooleanT flag);

    FtpStateT State() const { return state; }
    int Response() const { return static_cast<int>(last_response / 100); }
    const char* ResponseString() const { return response_string.c_str(); }
    const char* CurrentDirectory() const { return current_dir.c_str(); }
    // The server's reply, whole, when a reply ended the connection (an
    // unexpected or unreadable reply, a refusal), else "" (a time-out, a
    // dropped connection).
    const std::string& FailedReply() const { return m_failedReply; }
    // The last reply of class 3, 4 or 5, whole: each line as the server
    // sent it (FTPReplyC::m_Whole).
    const std::string& LastRefusal() const { return m_lastRefusal; }
    // The text of the last complete reply, after its code (its last line).
    const std::string& LastReplyText() const { return m_Reply.m_Text; }
    // A 1yz reply opened the data of the transfer command sent last: a
    // refusal after it ends a transfer that began, not the command.
    bool TransferBegan() const { return m_transferBegan; }
    // The argument a command was refused for (CR, LF or NUL in it, so
    // c_errFtpBadArgument), control characters shown as '?'; else "".
    const std::string& RefusedArgument() const { return m_refusedArgument; }

    // Builds the engine over a buffered stream for the pool.
    static PersistC* Build(BufferedStreamC* stream, URLC* connect_to, BooleanT via_proxy,
                           const char* referrer, NetParamC* param, CredentialC* creds,
                           CredentialC* proxy_creds);

    StreamC* stream;
    FtpStateT state;
    FtpCommandT command;
    long response;
    long last_response;
    std::string response_string;
    std::string current_dir;
    FTPDataC* data;
    BooleanT awaiting_data_close;
    BooleanT does_restart;
    unsigned long sent_restart;

private:
    void SendCommand(FtpCommandT p_Command, const char* p_Argument);
    void ExpectRead(BooleanT p_On);
    // Reads one line; true while more lines of the reply are expected.
    BooleanT ReadResponse();
    void HandleReply(const std::string& p_Text);
    void Fail(ErrorT p_Code);
    // Fails with the reply line that caused it, kept for FailedReply().
    void FailOnReply(ErrorT p_Code, const std::string& p_Line);
    // LIST, NLST, RETR and STOR: their 1yz reply starts the data transfer.
    static BooleanT OpensTransfer(FtpCommandT p_Command);
    // The 1yz reply just read starts the data of the transfer under way:
    // a transfer command whose data stream the server has not yet taken.
    BooleanT OpensData() const;
    // The reply just read, whole (FTPReplyC::m_Whole).
    std::string ReplyLine() const { return m_Reply.m_Whole; }
    // Fails with the time-out once a reply is awaited past its deadline.
    BooleanT ReplyOverdue(StreamTimeT p_Now);
    FTPDataC* NewData(const char* p_Path, BooleanT p_Put);
    BooleanT StartTransfer();
    // After a 227 reply: connects the data stream to the control
    // connection's peer at the announced port, then the transfer command.
    void OpenData(const std::string& p_Text);
    void SendTransfer();
    void HandleDataReply(long p_Code);
    // The login credential's user and password (anonymous without one).
    const BasicCredentialC* Login() const;

    FTPReplyC m_Reply;
    bool m_Registered;
    StreamTimeT m_replyDue = 0;  // a reply is awaited: due then (0: none)
    std::string m_failedReply;
    std::string m_lastRefusal;
    std::string m_refusedArgument;
    bool m_transferBegan = false;
    std::string m_replyInHand;  // the line of the reply being handled
    // The data connection is being made (its connect polls): replies wait.
    BooleanT m_openingData = false;
    std::string m_renameTo;     // RNTO's path while RNFR's reply is awaited
    // The logins sent (user and password): one attempt each, so a server
    // that refuses them cannot keep the connection asking for ever.
    std::vector<std::string> m_Tried;
};
