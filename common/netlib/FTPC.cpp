#include "common/netlib/FTPC.h"

#include <algorithm>

#include "common/cmnlib/assert.h"
#include "common/netlib/AuthDomainC.h"
#include "common/netlib/AuthoriserC.h"
#include "common/netlib/BasicCredentialC.h"
#include "common/netlib/BufferedStreamC.h"
#include "common/netlib/FTPDataC.h"
#include "common/netlib/InetAddressC.h"
#include "common/netlib/HTTPC.h"
#include "common/netlib/NetMessages.h"
#include "common/netlib/NetTrace.h"
#include "common/netlib/NetWarning.h"
#include "common/netlib/PersistentConnectionPoolC.h"
#include "common/netlib/StreamRegistryC.h"
#include "common/netlib/URLC.h"

const char* const FTPC::Commands[FTP_Max_Command + 1] = {
    "",     "ALLO", "ABOR", "CWD",  "DELE", "LIST", "MKD",  "NLST", "NOOP",
    "PASS", "PASV", "PORT", "PWD",  "QUIT", "REIN", "REST", "RETR", "RMD",
    "SITE", "SIZE", "STAT", "STOR", "SYST", "TYPE", "USER", "RNFR", "RNTO", nullptr,
};

namespace {

const size_t c_lineRead = 512;

// A reply line as read, without its line end.
std::string trimmedLine(std::string p_Line) {
    while (!p_Line.empty() && (p_Line.back() == '\r' || p_Line.back() == '\n')) p_Line.pop_back();
    return p_Line;
}

std::string& anonymousPassword() {
    static std::string s_Password = "anonymous@";
    return s_Password;
}

}  // namespace

const std::string& FTPC::AnonymousPassword() { return anonymousPassword(); }

void FTPC::SetAnonymousPassword(const std::string& p_Password) { anonymousPassword() = p_Password; }

FTPC::FTPC(StreamC* a_stream, URLC* url, NetParamC* a_param, CredentialC* a_creds)
    : PersistC(url, nullptr, a_param, a_creds, nullptr),
      stream(a_stream),
      state(FtpWaiting),
      command(FTP_Null),
      response(0),
      last_response(0),
      data(nullptr),
      awaiting_data_close(false),
      does_restart(true),
      sent_restart(0),
      m_Registered(a_stream != nullptr) {
    first_hop.SetProtocol(21);
    Reset(nullptr, param, creds, nullptr);
    if (stream == nullptr) {
        state = FtpDone;
        return;
    }
    stream->SetWatcher(this);
    StreamRegistryC::Add(this);
}

FTPC::~FTPC() {
    NotifyDestroy();
    if (stream != nullptr && state == FtpConn) Quit();
    Close();
    if (m_Registered) StreamRegistryC::Remove(this);
}

PersistC* FTPC::Build(BufferedStreamC* s, URLC* connect_to, BooleanT, const char*, NetParamC* p,
                      CredentialC* c, CredentialC*) {
    return new FTPC(s, connect_to, p, c);
}

void FTPC::Reset(const char* referrer, NetParamC* a_param, CredentialC* a_creds,
                 CredentialC* a_proxy_creds, const char* connection) {
    PersistC::Reset(referrer, a_param, a_creds, a_proxy_creds, connection);
    if (creds == nullptr) {
        const AuthDomainC domain("FTP", first_hop.Domain(), first_hop.Port(), AuthFTP_Default);
        creds = new BasicCredentialC(&domain, "anonymous", AnonymousPassword().c_str());
    }
}

void FTPC::Reset(const char* url, NetParamC* a_param, CredentialC* a_creds, const char* connection) {
    Reset(url, a_param, a_creds, nullptr, connection);
}

const BasicCredentialC* FTPC::Login() const {
    return creds != nullptr && creds->Type() == CRED_UserPass
               ? static_cast<const BasicCredentialC*>(creds)
               : nullptr;
}

BooleanT FTPC::Reuseable() {
    return (state == FtpLogin || state == FtpConn) && stream != nullptr && !stream->Readable();
}

void FTPC::SetActive(BooleanT on) {
    StreamC::SetActive(on);
    if (stream != nullptr) stream->SetActive(on);
}

void FTPC::ExpectRead(BooleanT p_On) {
    if (p_On) state = FtpWaiting;
    const StreamTimeT limit = StreamRegistryC::Timeout();
    m_replyDue = p_On && limit != 0 ? StreamRegistryC::Now() + limit : 0;
    if (stream != nullptr) stream->SetParam(SR_UseTimeout, p_On ? "True" : "False");
}

int FTPC::PollOrFd(StrNotifyT) { return ReplyOverdue(StreamRegistryC::LastPoll()) ? -2 : -1; }

BooleanT FTPC::ReplyOverdue(StreamTimeT p_Now) {
    if (m_replyDue == 0 || state != FtpWaiting || p_Now <= m_replyDue) return false;
    m_replyDue = 0;
    NetFailureWords("Time-out: the FTP server " + std::string(first_hop.Domain()) + ":" +
                    std::to_string(first_hop.Port()) + " sent no complete reply within " +
                    std::to_string(StreamRegistryC::Timeout()) + " seconds (TimeoutWait)");
    Fail(c_errNetIdle);
    return true;
}

void FTPC::FailOnReply(ErrorT p_Code, const std::string& p_Line) {
    if (state != FtpBad) m_failedReply = p_Line;
    Fail(p_Code);
}

void FTPC::Fail(ErrorT p_Code) {
    if (state == FtpBad) return;
    state = FtpBad;
    // A failure while a reply is handled (a refused login) is that reply's.
    if (m_failedReply.empty()) m_failedReply = m_replyInHand;
    if (watcher == nullptr) {
        // Nobody is waiting on an idle pooled connection: it ends quietly.
        error = p_Code;
        return;
    }
    Error(p_Code);
}

void FTPC::SendCommand(FtpCommandT p_Command, const char* p_Argument) {
    if (stream == nullptr || (state != FtpLogin && state != FtpConn)) {
        Fail(c_errFtpNotReady);
        return;
    }
    std::string line;
    const size_t length = p_Argument != nullptr ? std::char_traits<char>::length(p_Argument) : 0;
    if (!ftp_CommandLine(Commands[p_Command], p_Argument, length, line)) {
        // No reply's words belong to this failure: the argument says why.
        m_failedReply.clear();
        m_replyInHand.clear();
        m_refusedArgument = NetPrintable(std::string(p_Argument, length));
        Fail(c_errFtpBadArgument);
        return;
    }
    command = p_Command;
    if (OpensTransfer(p_Command)) m_transferBegan = false;
    m_failedReply.clear();
    m_replyInHand.clear();  // what fails from now on is this command's
    if (TrcNetlib()) {
        StreamRegistryC::TraceOutput("FTPC: > %s\n", ftp_TraceLine(line).c_str());
    }
    stream->write(line.data(), static_cast<sxoff_t>(line.size()));
    stream->flush();
    ExpectRead(true);
}

void FTPC::Start() {
    switch (state) {
    case FtpLogin: {
        AuthoriserC* authoriser = nullptr;
        if (param != nullptr && param->FindAuthoriser(CRED_UserPass, &authoriser)) {
            AuthDomainC domain("FTP", first_hop.Domain(), first_hop.Port(), AuthFTP);
            ErrorT why = 0;
            // The authoriser takes the previous credential it is given:
            // it gets a copy, this connection keeps its own.
            CredentialC* answer = authoriser->GetCredentials(CRED_UserPass, &domain, &why,
                                                             creds != nullptr ? creds->Clone() : nullptr);
            if (answer != nullptr) {
                delete creds;
                creds = answer;
            } else if (why != 0) {
                Fail(why);
                return;
            }
        }
        const BasicCredentialC* login = Login();
        const std::string tried =
            login != nullptr ? login->user + '\n' + login->password : std::string();
        if (login == nullptr ||
            std::find(m_Tried.begin(), m_Tried.end(), tried) != m_Tried.end()) {
            Fail(c_errFtpNoLogin);
            return;
        }
        m_Tried.push_back(tried);
        SendCommand(FTP_User, login->Username());
        return;
    }
    case FtpConn:
        SendCommand(FTP_Type, param != nullptr && param->text_mode ? "A" : "I");
        return;
    case FtpWaiting:
        ExpectRead(true);
        return;
    default:
        return;
    }
}

void FTPC::Chdir(const char* path) { SendCommand(FTP_Chdir, path); }
void FTPC::Mkdir(const char* path) { SendCommand(FTP_Mkdir, path); }
void FTPC::Rmdir(const char* path) { SendCommand(FTP_Rmdir, path); }
void FTPC::Delete(const char* path) { SendCommand(FTP_Delete, path); }
void FTPC::Size(const char* path) { SendCommand(FTP_Size, path); }
void FTPC::Rename(const char* from, const char* to) {
    m_renameTo = to != nullptr ? to : "";
    SendCommand(FTP_RenameFrom, from);
}

void FTPC::Abort() { SendCommand(FTP_AbortFile, nullptr); }
void FTPC::Quit() { SendCommand(FTP_Quit, nullptr); }

void FTPC::Restart(unsigned long offset) {
    sent_restart = offset;
    SendCommand(FTP_Restart, std::to_string(offset).c_str());
}

void FTPC::Close() {
    state = FtpDone;
    if (data != nullptr) {
        FTPDataC* old = data;
        data = nullptr;
        old->control = nullptr;
        old->Destroy();
    }
    if (stream != nullptr) {
        stream->SetWatcher(nullptr);
        stream->Destroy();
        stream = nullptr;
    }
}

FTPDataC* FTPC::NewData(const char* p_Path, BooleanT p_Put) {
    if (state != FtpConn) return nullptr;
    if (data != nullptr) {
        FTPDataC* old = data;
        data = nullptr;
        old->control = nullptr;
        old->Destroy();
    }
    data = new FTPDataC(nullptr, p_Path, p_Put, nullptr, nullptr);
    return data;
}

FTPDataC* FTPC::Lsdir(const char* path) {
    FTPDataC* made = NewData(path, false);
    if (made != nullptr) SendCommand(FTP_Passive, nullptr);
    return made;
}

FTPDataC* FTPC::GetFile(const char* path) {
    FTPDataC* made = NewData(path, false);
    if (made != nullptr) StartTransfer();
    return made;
}

FTPDataC* FTPC::PutFile(const char* path) {
    FTPDataC* made = NewData(path, true);
    if (made != nullptr) StartTransfer();
    return made;
}

void FTPC::SetData(FTPDataC* p_Data) {
    if (p_Data == nullptr && state == FtpData) ExpectRead(true);
    data = p_Data;
}

BooleanT FTPC::StartTransfer() {
    if (data == nullptr) return false;
    if (data->IsPut()) {
        SendCommand(FTP_Passive, nullptr);
    } else {
        SendCommand(FTP_Size, data->File());
    }
    return true;
}

void FTPC::OpenData(const std::string& p_Text) {
    if (data == nullptr) return;  // the transfer was dropped meanwhile: idle, nothing sent
    int n[6];
    if (!ftp_ParsePassive(p_Text, n)) {
        // Nothing would follow an address that cannot be read: no data
        // connection, no transfer command, no reply to wait for.
        FailOnReply(c_errFtpUnexpected, ReplyLine());
        return;
    }
    if (TrcNetlib()) {
        StreamRegistryC::TraceOutput("FTPC: PASV names %d.%d.%d.%d; data goes to the control peer\n",
                                     n[0], n[1], n[2], n[3]);
    }
    // The data connection goes to the control connection's peer: an
    // address named in the reply could aim it at a third host.
    InetAddressC peer(first_hop.Domain(), 0);
    data->SetAddress(peer.NumericAddress(), static_cast<PortT>(n[4] * 256 + n[5]));
    ErrorT why = 0;
    // A reply handled inside the connect's wait could end this transfer
    // (and its data object) under the connect: replies wait until it is
    // made. A hang-up of the control connection is still told meanwhile.
    m_openingData = true;
    const BooleanT opened = data->Open(why);
    m_openingData = false;
    if (data == nullptr || state != FtpConn) return;
    if (!opened) {
        // The system's reason is the failure's text: the words say which
        // port the server named.
        NetFailureWords("The FTP server " + std::string(first_hop.Domain()) + ":" +
                        std::to_string(first_hop.Port()) + " named a data port that could not be reached: '" +
                        NetPrintable(ReplyLine()) + "'");
        Fail(why != 0 ? why : c_errFtpUnexpected);
        return;
    }
    SendTransfer();
}

void FTPC::SendTransfer() {
    const char* path = data->File();
    if (data->IsPut()) {
        SendCommand(FTP_StoreFile, path);
        return;
    }
    const size_t length = path != nullptr ? std::char_traits<char>::length(path) : 0;
    if (path == nullptr || length == 0 || path[length - 1] == '/') {
        SendCommand(FTP_List, path);
        return;
    }
    if (does_restart && data->Offset() != 0) {
        Restart(data->Offset());
        return;
    }
    SendCommand(FTP_RetrieveFile, path);
}

void FTPC::HandleDataReply(long p_Code) {
    if (p_Code / 100 == 1) {
        if (data != nullptr) data->ServerReady();
        m_transferBegan = true;
        state = FtpData;
    } else if (p_Code / 100 >= 3 && data != nullptr) {
        state = FtpConn;
        FailOnReply(c_errFtpRefused, ReplyLine());
    } else {
        state = FtpConn;
        AwaitClose(awaiting_data_close);
    }
}

void FTPC::AwaitClose(BooleanT flag) {
    awaiting_data_close = flag;
    if (flag && state != FtpWaiting) {
        awaiting_data_close = false;
        if (PersistentConnectionPoolC* pool = HTTPC::PersistentConnectionsWeakRef()) {
            pool->DoneStream(this);
        }
    }
}

void FTPC::AtDestroy() {
    AwaitClose(awaiting_data_close);
    if (PersistentConnectionPoolC* pool = HTTPC::PersistentConnectionsWeakRef()) pool->RemoveStream(this);
    if (stream != nullptr && state == FtpConn) Quit();
}

BooleanT FTPC::OpensTransfer(FtpCommandT p_Command) {
    return p_Command == FTP_List || p_Command == FTP_NameList || p_Command == FTP_RetrieveFile ||
           p_Command == FTP_StoreFile;
}

BooleanT FTPC::OpensData() const {
    return OpensTransfer(command) && data != nullptr && !data->server_ready;
}

BooleanT FTPC::ReadResponse() {
    if (state == FtpBad || state == FtpDone || stream == nullptr) return false;
    // A reply that keeps coming (an endless multi-line one) must not hold
    // this loop past its deadline: the clock is read on every line.
    if (ReplyOverdue(StreamRegistryC::Now())) return false;
    char line[c_lineRead + 1];
    const sxoff_t got = stream->read(line, c_lineRead);
    if (got <= 0) {
        state = FtpBad;
        return false;
    }
    const std::string text(line, static_cast<size_t>(got));
    const bool greeting = command == FTP_Null && m_Reply.m_Response == 0;
    m_Reply.m_InStat = data != nullptr && command == FTP_Status;
    if (m_Reply.m_Response == 0) m_Reply.m_HasStatSize = false;
    if (!m_Reply.AddLine(text)) {
        response = m_Reply.m_Response;
        const long kind = response / 100;
        if (greeting && response != 0 && kind != 2 && kind != 1) FailOnReply(c_errFtpGreeting, trimmedLine(text));
        return state != FtpBad;
    }
    if (TrcNetlib()) StreamRegistryC::TraceOutput("FTPC: < %ld %s\n", m_Reply.m_LastResponse, m_Reply.m_Text.c_str());
    if (m_Reply.m_Error != 0) {
        FailOnReply(m_Reply.m_Error, trimmedLine(text));
        return false;
    }
    // A preliminary reply ("120 Service ready in nnn minutes" before the
    // greeting, a 1yz to any command, or a transfer's second one, "110"
    // after its "150"), but the one that opens a transfer's data: the final
    // reply follows, within the deadline the wait already has, so that no
    // run of them holds the connection.
    if (m_Reply.m_LastResponse / 100 == 1 && !OpensData()) {
        response = 0;
        return true;
    }
    ExpectRead(false);
    response = 0;
    last_response = m_Reply.m_LastResponse;
    if (last_response / 100 >= 3) {
        response_string = m_Reply.m_Text;
        m_lastRefusal = m_Reply.m_Whole;
    }
    m_replyInHand = ReplyLine();
    HandleReply(m_Reply.m_Text);
    m_replyInHand.clear();
    return false;
}

void FTPC::HandleReply(const std::string& p_Text) {
    const long code = last_response;
    const long kind = code / 100;
    switch (command) {
    case FTP_Null:
        if (code == 220) {
            state = FtpLogin;
            Start();
        } else if (code == 230) {
            state = FtpLogin;
            Restart(0);
        } else {
            FailOnReply(c_errFtpGreeting, ReplyLine());
        }
        return;
    case FTP_User:
    case FTP_Password:
        state = FtpLogin;
        if (command == FTP_User && kind == 3) {
            const BasicCredentialC* login = Login();
            if (login == nullptr) {
                Fail(c_errFtpNoLogin);
            } else {
                SendCommand(FTP_Password, login->Password());
            }
        } else if (kind == 2) {
            const BasicCredentialC* login = Login();
            first_hop.SetUser(login != nullptr ? login->Username() : "");
            Restart(0);
        } else {
            Start();
        }
        return;
    case FTP_Restart:
        state = FtpConn;
        if (kind != 3) does_restart = false;
        if (data != nullptr && sent_restart != 0) {
            if (kind == 3) Notify(SN_Report, SR_Tail);
            SendCommand(FTP_RetrieveFile, data->File());
        } else {
            SendCommand(FTP_Site, "UMASK 022");
        }
        return;
    case FTP_Site:
        state = FtpConn;
        Start();
        return;
    case FTP_Type:
        state = FtpConn;
        if (kind != 2) {
            FailOnReply(c_errFtpUnexpected, ReplyLine());
        } else if (!StartTransfer()) {
            SendCommand(FTP_PrintWorkingDir, nullptr);
        }
        return;
    case FTP_Mkdir:
    case FTP_PrintWorkingDir:
        state = FtpConn;
        if (code == 257) response_string = ftp_DirectoryFrom257(p_Text);
        if (command == FTP_PrintWorkingDir) current_dir = response_string;
        return;
    case FTP_Chdir:
        state = FtpConn;
        if (kind == 2) SendCommand(FTP_PrintWorkingDir, nullptr);
        return;
    case FTP_RenameFrom:
        state = FtpConn;
        // Only 350 leads on to RNTO: any other answer, a 2yz included,
        // means the file did not take its new name.
        if (kind == 3) {
            SendCommand(FTP_RenameTo, m_renameTo.c_str());
        } else if (kind == 2) {
            FailOnReply(c_errFtpUnexpected, ReplyLine());
        }
        return;
    case FTP_RenameTo:
    case FTP_Delete:
    case FTP_Rmdir:
    case FTP_AbortFile:
    case FTP_System:
        state = FtpConn;
        return;
    case FTP_Size: {
        state = FtpConn;
        if (data == nullptr) return;  // SIZE alone
        long long size = 0;
        if (kind == 2 && data != nullptr && ftp_SizeFrom213(p_Text, size)) {
            data->ContentLength(static_cast<sxoff_t>(size));
            SendCommand(FTP_Passive, nullptr);
        } else {
            SendCommand(FTP_Status, data != nullptr ? data->File() : nullptr);
        }
        return;
    }
    case FTP_Status:
        state = FtpConn;
        if (data != nullptr && m_Reply.m_HasStatSize) {
            data->ContentLength(static_cast<sxoff_t>(m_Reply.m_StatSize));
        }
        SendCommand(FTP_Passive, nullptr);
        return;
    case FTP_Passive:
        state = FtpConn;
        if (code == 227) {
            OpenData(p_Text);
        } else {
            FailOnReply(c_errFtpUnexpected, ReplyLine());
        }
        return;
    case FTP_List:
    case FTP_RetrieveFile:
    case FTP_StoreFile:
        HandleDataReply(code);
        return;
    case FTP_Quit:
        Close();
        return;
    default:
        // Commands of the data connections, and ones never sent.
        state = FtpConn;
        FailOnReply(c_errFtpUnexpected, ReplyLine());
        return;
    }
}

StrNotifyT FTPC::Watching(EventStreamC* source) {
    if (source == stream && (state == FtpData || m_openingData)) return SN_Error | SN_Close | SN_ReadLater;
    return SN_Read | SN_Error | SN_Close;
}

void FTPC::Observe(EventStreamC* source, StrNotifyT event, long value) {
    switch (event) {
    case SN_Read:
        if (m_openingData) return;
        while (stream != nullptr && stream->Readable() && ReadResponse()) {
        }
        return;
    case SN_Error:
        if (source != nullptr && source == data) {
            // The transfer failed: this connection closes with it.
            AwaitClose(awaiting_data_close);
            SetData(nullptr);
            SetWatcher(nullptr);
            Close();
            return;
        }
        Fail(static_cast<ErrorT>(value));
        return;
    case SN_Close:
        if (state == FtpConn || state == FtpDone) {
            Close();
        } else {
            Fail(c_errFtpClosed);
        }
        return;
    default:
        return;
    }
}
