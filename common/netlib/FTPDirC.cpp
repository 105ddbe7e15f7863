#include "common/netlib/FTPDirC.h"
#include "common/netlib/NetRefusal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/cmnlib/assert.h"
#include "common/error/api/ErrorCheckpointC.h"
#include "common/file/ReplacingWriterC.h"
#include "common/netlib/FTPC.h"
#include "common/netlib/FTPDataC.h"
#include "common/netlib/FTPListing.h"
#include "common/netlib/FTPPartTag.h"
#include "common/netlib/FTPUploadEnd.h"
#include "common/netlib/FTPUploadWay.h"
#include "common/netlib/HTTPC.h"
#include "common/netlib/LocalDirC.h"
#include "common/netlib/NetMessages.h"
#include "common/netlib/NetWarning.h"
#include "common/netlib/PersistentConnectionPoolC.h"
#include "common/netlib/SocketC.h"
#include "common/netlib/StreamRegistryC.h"
#include "common/netlib/URLC.h"

#define FTPDIR_TEXT(text) \
    "\x01\x01"            \
    "e\x01" text

namespace {

const char c_textMoveDir[] = FTPDIR_TEXT("FTP move dir not implemented");
const char c_textUnknown[] = FTPDIR_TEXT("Unknown error");
const char c_textConnection[] = FTPDIR_TEXT("Connection failed");
const char c_textOperation[] = FTPDIR_TEXT("FTP operation failed");
const char c_textResponse[] = FTPDIR_TEXT("The FTP server %2$s answered '%1$s'");
const char c_textBadArgument[] = FTPDIR_TEXT(
    "The name '%1$s' holds a line break or NUL (shown as '?'): no FTP command is sent with it");
const char c_textChangeDir[] = FTPDIR_TEXT("Failed to change to remote directory %1$s");
const char c_textMakeDir[] = FTPDIR_TEXT("Failed to create remote directory %1$s");
const char c_textRemoveDir[] = FTPDIR_TEXT("Failed to remove remote directory %1$s");
const char c_textList[] = FTPDIR_TEXT("Failed to list remote directory %1$s");
const char c_textRemoveFile[] = FTPDIR_TEXT("Failed to remove remote file %1$s");
const char c_textWriteRemote[] = FTPDIR_TEXT("Failed to write remote file %1$s");
const char c_textReadLocal[] = FTPDIR_TEXT("Failed to read local file %1$s");
const char c_textWriteLocal[] = FTPDIR_TEXT("Failed to write local file %1$s");
const char c_textShort[] = FTPDIR_TEXT("Transfer of %1$s ended early");
const char c_textRenameRefused[] =
    FTPDIR_TEXT("The FTP server refused to rename %1$s to %2$s: %3$s");
const char c_textRenameFailed[] = FTPDIR_TEXT("Failed to rename remote file %1$s to %2$s");
const char c_textUploadCut[] = FTPDIR_TEXT("Upload of %1$s ended after %2$s of its %3$s bytes");
const char c_textFileRefused[] =
    FTPDIR_TEXT("The FTP server %1$s refused to take %2$s: '%3$s'");
const char c_textPartGone[] = FTPDIR_TEXT(
    "The temporary %1$s on the FTP server %2$s is gone after its upload ('%3$s'): it is not renamed, "
    "and the copy waits");
const char c_textPartChanged[] = FTPDIR_TEXT(
    "The temporary %1$s on the FTP server %2$s holds %3$s bytes, not the %4$s this upload sent: "
    "another upload wrote under its name; it is not renamed, and the copy waits");
// The way left before the final name's STOR: said as a warning, so that
// the copy's failure, if that STOR fails too, is the STOR's.
const char c_textWayLeft[] = "\x01\x01" "w\x01" "%1$s";

// A path's control characters are shown as '?': a log line stays one line.
ErrorT lodge(ErrorT p_Code, const char* p_Text, const std::string& p_Arg) {
    std::string shown = p_Arg;
    for (char& c : shown) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    }
    return NetDirC::LodgeError(p_Code, p_Text, ArgListC() << shown.c_str());
}

ErrorT lodgeSystem() { return NetDirC::LodgeError(EventStreamC::LastError(), nullptr); }

// A unique 0600 file in the directory (mkstemp), opened for binary writing.
FILE* uniqueFile(const std::string& p_Template, std::string& p_Name) {
    std::string name = p_Template + "XXXXXX";
    const int fd = mkstemp(&name[0]);
    if (fd < 0) return nullptr;
    fcntl(fd, F_SETFD, FD_CLOEXEC);
    FILE* file = fdopen(fd, "wb");
    if (file == nullptr) {
        close(fd);
        unlink(name.c_str());
        return nullptr;
    }
    p_Name = name;
    return file;
}

std::string tempDirectory() {
    const char* dir = getenv("TMPDIR");
    return dir != nullptr && *dir == '/' ? dir : "/tmp";
}

// Closes the local file; false when a write did not reach the disk.
bool closeLocal(FILE*& p_File) {
    if (p_File == nullptr) return true;
    const bool ok = fflush(p_File) == 0 && fsync(fileno(p_File)) == 0;
    const bool closed = fclose(p_File) == 0;
    p_File = nullptr;
    return ok && closed;
}

}  // namespace

FTPDirC::FTPDirC(const char* url, NetParamC* param) : NetDirC(url, param) {
    if (m_poURL == nullptr || *m_poURL->Host() == '\0') error = c_errFtpNoHost;
}

FTPDirC::~FTPDirC() { Close(); }

ErrorT FTPDirC::Open() {
    // ftp connections of the pool are this engine's.
    PersistentConnectionPoolC::SetBuilder(21, &FTPC::Build);
    ErrorT why = 0;
    PersistC* got = HTTPC::PersistentConnections()->GetStream(m_poURL, nullptr, nullptr,
                                                              m_poNetParam, nullptr, nullptr, &why);
    if (got == nullptr) {
        if (why != 0) {
            LodgeError(why, nullptr);
            return LodgeError(c_errFtpConnection, c_textConnection);
        }
        return LodgeError(c_errFtpUnknown, c_textUnknown);
    }
    m_control = static_cast<FTPC*>(got);
    m_control->SetWatcher(this);
    const ErrorT result = GetResponse();
    if (result == 0) m_sDir = m_control->CurrentDirectory();
    return result;
}

void FTPDirC::Close() {
    CloseData(true);
    if (m_control == nullptr) return;
    FTPC* control = m_control;
    m_control = nullptr;
    control->SetWatcher(nullptr);
    if (PersistentConnectionPoolC* pool = HTTPC::PersistentConnectionsWeakRef()) {
        pool->DoneStream(control);
    }
}

void FTPDirC::CloseData(BooleanT twoway) {
    // The upload reached the file's end: the server took the file only if
    // it now ends the data connection in order, whatever its replies say.
    FTPDataC* put = static_cast<FTPDataC*>(m_poData);
    if (!twoway && put != nullptr && put->IsPut() && error == 0) error = EndUpload(*put);
    if (m_control != nullptr && m_poData != nullptr) m_control->SetData(nullptr);
    if (FTPDataC* data = static_cast<FTPDataC*>(m_poData)) data->control = nullptr;
    NetDirC::CloseData(true);
}

ErrorT FTPDirC::EndUpload(FTPDataC& p_Put) {
    SocketC* socket = dynamic_cast<SocketC*>(p_Put.stream);
    return ftp_EndUpload(socket != nullptr ? socket->fd : -1, static_cast<U64BitT>(m_moved),
                         StreamRegistryC::Timeout(), Server(), m_endWords);
}

std::string FTPDirC::Server() const {
    return std::string(m_poURL->Host()) + ":" + std::to_string(m_poURL->Port());
}

void FTPDirC::Observe(EventStreamC* source, StrNotifyT event, long value) {
    if (event == SN_Report && value == SR_ContentLength && source == m_poData) {
        m_announced = static_cast<FTPDataC*>(m_poData)->ContentLength();
        return;
    }
    if (event == SN_Destroy && source == m_poData) {
        m_poData = nullptr;  // destroyed by its control connection
        return;
    }
    if (event == SN_Error && source == m_control) {
        error = static_cast<ErrorT>(value);
        CloseData(true);
        return;
    }
    NetDirC::Observe(source, event, value);
    if (m_listing && event == SN_Read && m_moved > static_cast<sxoff_t>(c_listingMaxBytes)) RefuseListing();
}

// A listing over the cap: its data connection and the control connection
// close at once (neither the rest nor the final reply is waited for), and
// the connection is not used again.
void FTPDirC::RefuseListing() {
    error = c_errListingTooLarge;
    CloseData(true);
    if (m_control != nullptr) m_control->Close();
}

StrNotifyT FTPDirC::Watching(EventStreamC* source) {
    if (m_control != nullptr && source == m_control) return SN_Read | SN_Error | SN_Close;
    return NetDirC::Watching(source) | SN_Destroy | SN_Report;
}

NetDirStateT FTPDirC::State() {
    if (StreamRegistryC::NumActiveStream() == 0) return NetDirDone;
    if (m_control == nullptr) return NetDirFail;
    switch (m_control->State()) {
    case FtpWaiting:
    case FtpData:
        return NetDirWaiting;
    case FtpLogin:
        return m_control->ErrorCode() == 0 ? NetDirWaiting : NetDirFail;
    case FtpConn:
        return m_control->Response() == FtpSuccessComplete ? NetDirOK : NetDirFail;
    case FtpDone:
        return NetDirDone;
    default:
        return NetDirFail;
    }
}

ErrorT FTPDirC::GetResponse() {
    if (m_control == nullptr) return LodgeError(c_errFtpOperation, c_textOperation);
    while (State() == NetDirWaiting) Continue();
    return LodgeFTPError(false);
}

ErrorT FTPDirC::LodgeFTPError(BooleanT p_NotStarted) {
    if (m_control == nullptr) {
        CMN_ASSERT_MSG(false, "m_control");
        return c_errFtpOperation;
    }
    if (m_control->ErrorCode() != 0) {
        // The server's reply says why, when a reply caused the failure.
        const ErrorT code = m_control->ErrorCode();
        const std::string& line = m_control->FailedReply();
        if (!line.empty()) return LodgeError(code, NetDetailRecord(code, NetPrintable(line)).c_str());
        if (code == c_errFtpBadArgument) {
            return LodgeError(code, c_textBadArgument, ArgListC() << m_control->RefusedArgument().c_str());
        }
        return LodgeError(code, nullptr);
    }
    if (m_control->State() != FtpConn || m_control->Response() != FtpSuccessComplete) {
        return LodgeError(c_errFtpResponse, c_textResponse, ArgListC() << LastReply().c_str() << Server().c_str());
    }
    return p_NotStarted ? LodgeError(c_errFtpOperation, c_textOperation) : 0;
}

ErrorT FTPDirC::Command(void (FTPC::*p_Send)(const char*), const char* p_Path) {
    if (m_control == nullptr) return LodgeError(c_errFtpConnection, c_textConnection);
    (m_control->*p_Send)(p_Path);
    return GetResponse();
}

ErrorT FTPDirC::ChangeDir(const char* dir) {
    if (m_control == nullptr) return GetResponse();
    m_control->Chdir(dir);
    return GetResponse();
}

ErrorT FTPDirC::MakeDir(const char* dir) {
    const std::string path = ftp_ToPath(dir != nullptr ? dir : "");
    if (Command(&FTPC::Mkdir, path.c_str()) != 0) return lodge(c_errDirMakeDir, c_textMakeDir, path);
    AddDir(dir);
    return 0;
}

ErrorT FTPDirC::RemoveDir(const char* dir, BooleanT) {
    const std::string path = ftp_ToPath(dir != nullptr ? dir : "");
    if (Command(&FTPC::Rmdir, path.c_str()) != 0) return lodge(c_errDirRemoveDir, c_textRemoveDir, path);
    DeleteDir(dir);
    return 0;
}

ErrorT FTPDirC::RemoveFile(const char* file, BooleanT) {
    const std::string path = ftp_ToPath(file != nullptr ? file : "");
    if (Command(&FTPC::Delete, path.c_str()) != 0) {
        return lodge(c_errDirRemoveFile, c_textRemoveFile, path);
    }
    return 0;
}

ErrorT FTPDirC::IsDir(const char* dir) {
    if (dir == nullptr || *dir == '\0') return 0;
    if (m_control == nullptr) return LodgeError(c_errFtpConnection, c_textConnection);
    AutoRollbackErrorCheckpointC checkpoint;
    ErrorT result = ChangeDir(ftp_ToPath(dir).c_str());
    if (result == 0) result = ChangeDir(m_sDir.c_str());
    return result;
}

ErrorT FTPDirC::RenameDir(const char*, const char*, BooleanT) {
    return LodgeError(c_errFtpMoveDir, c_textMoveDir);
}

ErrorT FTPDirC::RenameFile(const char* src, const char* dest, BooleanT) {
    return Rename(ftp_ToPath(src != nullptr ? src : ""), ftp_ToPath(dest != nullptr ? dest : ""));
}

ErrorT FTPDirC::Rename(const std::string& p_From, const std::string& p_To) {
    if (m_control == nullptr) {
        LodgeError(c_errFtpConnection, c_textConnection);
        return LodgeError(c_errDirMoveFile, c_textRenameFailed,
                          ArgListC() << p_From.c_str() << p_To.c_str());
    }
    ErrorCheckpointC before;
    m_control->Rename(p_From.c_str(), p_To.c_str());
    if (GetResponse() == 0) return 0;
    if (m_control != nullptr && m_control->ErrorCode() == 0 &&
        m_control->last_response >= 300) {
        // The server answered and refused: its reply says why.
        const std::string reply = LastReply();
        before.rollback();
        return LodgeError(c_errDirMoveFile, c_textRenameRefused,
                          ArgListC() << p_From.c_str() << p_To.c_str() << reply.c_str());
    }
    return LodgeError(c_errDirMoveFile, c_textRenameFailed,
                      ArgListC() << p_From.c_str() << p_To.c_str());
}

void FTPDirC::Cancel() {
    if (State() == NetDirWaiting && m_control != nullptr) m_control->Abort();
    CloseData(true);
}

ErrorT FTPDirC::Transfer(StreamC* p_Data) {
    if (p_Data == nullptr) return LodgeFTPError(true);
    m_poData = p_Data;
    m_moved = 0;
    error = 0;
    m_endWords.clear();
    p_Data->SetWatcher(this);
    while (m_poData != nullptr && m_control != nullptr && m_control->State() != FtpBad &&
           m_control->State() != FtpDone) {
        Continue();
    }
    CloseData(true);
    if (ErrorCode() == c_errListingTooLarge) return LodgeError(c_errListingTooLarge, nullptr);
    ErrorT result = GetResponse();
    // A check of the transfer's end refused it: its words say why.
    if (result == 0 && ErrorCode() != 0) {
        result = m_endWords.empty() ? LodgeError(ErrorCode(), nullptr)
                                    : LodgeError(ErrorCode(), NetTextRecord(m_endWords).c_str());
    }
    return result;
}

ErrorT FTPDirC::CopyFile(const char* local, const char* remote) {
    CloseData(true);
    m_answered = false;
    m_pfLocal = OpenLocal(local);
    struct stat st;
    if (m_pfLocal == nullptr || fstat(fileno(m_pfLocal), &st) != 0) {
        lodgeSystem();
        if (m_pfLocal != nullptr) fclose(m_pfLocal);
        m_pfLocal = nullptr;
        return lodge(c_errDirReadLocal, c_textReadLocal, local);
    }
    const std::string name = remote != nullptr ? remote : "";
    const ErrorT result = m_control == nullptr
                              ? LodgeError(c_errFtpConnection, c_textConnection)
                              : Deliver(local, name, static_cast<sxoff_t>(st.st_size));
    fclose(m_pfLocal);
    m_pfLocal = nullptr;
    if (result == 0 || result == c_errDirFileRefused) return result;
    return lodge(m_answered ? c_errDirWriteAnswered : c_errDirWriteRemote, c_textWriteRemote, ftp_ToPath(name));
}

ErrorT FTPDirC::Store(const char* p_Local, const std::string& p_Path, sxoff_t p_Size) {
    if (m_control == nullptr) return LodgeError(c_errFtpConnection, c_textConnection);
    rewind(m_pfLocal);
    FTPDataC* data = m_control->PutFile(p_Path.c_str());
    const bool sent = data != nullptr;
    ErrorT result = Transfer(data);
    // A full quota (552) may pass: that copy is no refused name.
    m_nameRefused = result != 0 && sent && RefusedWith5yz(FTP_StoreFile, FTP_StoreFile) &&
                    !m_control->TransferBegan() && NetStoreRefusedForGood(m_control->last_response);
    m_answered = result != 0 && sent && m_control != nullptr && m_control->command == FTP_StoreFile &&
                 m_control->last_response >= 400;
    if (result == 0 && m_moved != p_Size) {
        result = LodgeError(c_errFtpUploadCut, c_textUploadCut,
                            ArgListC() << p_Local << std::to_string(m_moved).c_str()
                                       << std::to_string(p_Size).c_str());
    }
    return result;
}

ErrorT FTPDirC::Deliver(const char* p_Local, const std::string& p_Remote, sxoff_t p_Size) {
    FtpCopyPlaceT place;
    place.m_path = ftp_ToPath(p_Remote);
    const size_t slash = place.m_path.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : place.m_path.substr(0, slash);
    // Keyed by the login the server took (a User= setting's as a URL's).
    place.m_where = std::string(m_control->FirstHop().User()) + "@" + Server() + " " + folder;
    place.m_shown = "The FTP server " + Server() +
                    (folder.empty() ? " (the login folder)" : " (folder " + folder + ")");
    if (ftp_UploadWay(place.m_where) == FtpWayFinal) return StoreFinal(p_Local, place, p_Size, FtpWayLeftT());

    // The copy goes up under its own temporary name and takes its final
    // one once the server took all of it: a cut transfer never stands
    // under the final name where the server renames.
    const std::string part = ftp_PartName(place.m_path, ftp_PartTag());
    // A way left is said by StoreFinal, in place of its own entries.
    ErrorCheckpointC wayLeft;
    ErrorT result = Store(p_Local, part, p_Size);
    if (result != 0 && NameRefused()) {
        // Dot names prohibited, or a temporary left there that may not be
        // overwritten: the copy goes up under its final name, on a new
        // control connection (the refusal ended this one).
        const FtpWayLeftT left = WayLeft(" refused the temporary name " + part, place);
        wayLeft.rollback();
        Close();
        result = Open();
        return result != 0 ? result : StoreFinal(p_Local, place, p_Size, left);
    }
    if (result != 0) {
        // A transfer that failed, a 5yz after its data began included: the
        // copy waits, and what the server kept of it goes where allowed.
        RemoveTemporary(part);
        return result;
    }
    bool confirmed = false;
    result = CheckTemporary(part, p_Size, confirmed);
    if (result == c_errFtpPartChanged && m_partGone && TakenAway(part, place)) {
        wayLeft.rollback();
        return 0;
    }
    if (result != 0) return result;
    // The rename names exactly the paths the STOR and SIZE named.
    result = Rename(part, place.m_path);
    if (result == 0) {
        ftp_NoteUploadWay(place.m_where, FtpWayTemporary,
                          place.m_shown + " takes copies under their own temporary names (" + part +
                              ") and renames them once delivered");
        return 0;
    }
    if (!RefusedWith5yz(FTP_RenameFrom, FTP_RenameTo)) {
        // A 4yz (busy, try later) says why in the server's words: no
        // network is to blame, and the copy waits for the next run.
        m_answered = m_control != nullptr && m_control->ErrorCode() == 0 && m_control->last_response >= 400;
        return result;
    }
    const std::string reply = LastReply();
    const FtpWayLeftT left = WayLeft(" refused to rename " + part, place);
    // A refusal in other words ("550 Rename failed.") may still mean that
    // the temporary went: asked again, SIZE tells.
    std::string asked;
    if (ftp_SaysNoSuchFile(m_control->last_response, reply) || SizeSaysGone(part, asked)) {
        // Our own temporary is gone after the server's 226: never a refused rename.
        wayLeft.rollback();
        if (TakenAway(part, place)) return 0;
        m_answered = true;
        return LodgeError(c_errFtpPartChanged, c_textPartGone,
                          ArgListC() << part.c_str() << Server().c_str() << reply.c_str());
    }
    // A drop box that may store but not rename: the copy goes up again
    // under its final name, and the temporary goes where the server lets it.
    wayLeft.rollback();
    result = StoreFinal(p_Local, place, p_Size, left);
    RemoveTemporary(part);
    return result;
}

FtpWayLeftT FTPDirC::WayLeft(const std::string& p_What, const FtpCopyPlaceT& p_Place) const {
    FtpWayLeftT left;
    const std::string reply = LastReply();
    left.m_code = m_control != nullptr ? m_control->last_response : 0;
    left.m_proof = ftp_SaysNotAllowed(left.m_code, reply);
    left.m_why = p_Place.m_shown + p_What + " (" + reply + ")";
    return left;
}

bool FTPDirC::SizeSaysGone(const std::string& p_Path, std::string& p_Reply) {
    if (m_control == nullptr || m_control->State() != FtpConn) return false;
    AutoRollbackErrorCheckpointC quiet;
    m_control->Size(p_Path.c_str());
    const bool sized = GetResponse() == 0;
    if (sized || m_control == nullptr || m_control->State() != FtpConn) return false;
    p_Reply = LastReply();
    return ftp_SaysNoSuchFile(m_control->last_response, p_Reply);
}

bool FTPDirC::TakenAway(const std::string& p_Part, const FtpCopyPlaceT& p_Place) {
    // Gone, and nothing under the final name: a pick-up job took the
    // temporary as the server closed it, whole (the server's 226 and the
    // orderly end of the data said so). Anything under the final name may
    // be another upload's, which took our temporary: the copy waits.
    std::string reply;
    if (!SizeSaysGone(p_Place.m_path, reply)) return false;
    NetNote(p_Place.m_shown + " took the temporary " + p_Part +
            " away as soon as it had it whole (a pick-up job; nothing stands under " + p_Place.m_path +
            ": '" + reply + "'): the copy is delivered");
    return true;
}

ErrorT FTPDirC::StoreFinal(const char* p_Local, const FtpCopyPlaceT& p_Place, sxoff_t p_Size,
                           const FtpWayLeftT& p_Left) {
    const std::string wayLeft = p_Left.m_why + ": the copy goes up under its final name, as curl -T sends it";
    ErrorCheckpointC before;
    if (!p_Left.m_why.empty()) {
        // Said before the STOR's own failure, if there is one: each refusal in order.
        LodgeError(c_errFtpOperation, c_textWayLeft, ArgListC() << wayLeft.c_str());
    }
    const ErrorT result = Store(p_Local, p_Place.m_path, p_Size);
    if (result == 0) {
        before.rollback();
        if (!p_Left.m_why.empty()) ftp_NoteRefusedWay(p_Place.m_where, p_Left.m_code, p_Left.m_proof, p_Left.m_why);
        return 0;
    }
    if (!NameRefused()) return result;
    // The server will not take this file under this name (one that may not
    // be overwritten, say): the file's failure, not the folder's.
    const std::string reply = LastReply();
    // The refusal ended this control connection: the next file gets a new one.
    Close();
    (void)Open();
    before.rollback();
    if (!p_Left.m_why.empty()) LodgeError(c_errFtpOperation, c_textWayLeft, ArgListC() << wayLeft.c_str());
    return LodgeError(c_errDirFileRefused, c_textFileRefused,
                      ArgListC() << Server().c_str() << p_Place.m_path.c_str() << reply.c_str());
}

ErrorT FTPDirC::CheckTemporary(const std::string& p_Part, sxoff_t p_Size, bool& p_Confirmed) {
    p_Confirmed = false;
    m_partGone = false;
    if (m_control == nullptr) return LodgeError(c_errFtpConnection, c_textConnection);
    // In text mode the server stores other line ends than were sent.
    if (m_poNetParam != nullptr && m_poNetParam->text_mode) return 0;
    ErrorCheckpointC quiet;
    m_control->Size(p_Part.c_str());
    const bool answered = GetResponse() == 0;
    if (m_control == nullptr || m_control->State() != FtpConn) return GetResponse();
    quiet.rollback();
    const long code = m_control->last_response;
    long long size = -1;
    if (answered && code == 213 && ftp_SizeFrom213(m_control->LastReplyText(), size)) {
        p_Confirmed = size == static_cast<long long>(p_Size);
        if (p_Confirmed) return 0;
        m_answered = true;
        return LodgeError(c_errFtpPartChanged, c_textPartChanged,
                          ArgListC() << p_Part.c_str() << Server().c_str()
                                     << std::to_string(size).c_str()
                                     << std::to_string(p_Size).c_str());
    }
    const std::string reply = LastReply();
    if (!answered && ftp_SaysNoSuchFile(code, reply)) {
        m_answered = true;
        m_partGone = true;
        return LodgeError(c_errFtpPartChanged, c_textPartGone,
                          ArgListC() << p_Part.c_str() << Server().c_str() << reply.c_str());
    }
    return 0;  // no SIZE here, or not for that folder: the server cannot tell
}

void FTPDirC::RemoveTemporary(const std::string& p_Part) {
    if (m_control == nullptr || m_control->State() != FtpConn) return;
    ErrorCheckpointC quiet;
    if (Command(&FTPC::Delete, p_Part.c_str()) == 0) return;
    const std::string reply = m_control != nullptr ? LastReply() : std::string();
    quiet.rollback();
    NetNote("The FTP server " + Server() + " did not remove the temporary " + p_Part + " (" +
            reply +
            "): it stays there, the only one of this copy, and is replaced where the copy goes "
            "up again under that name");
}

bool FTPDirC::RefusedWith5yz(FtpCommandT p_First, FtpCommandT p_Second) const {
    if (m_control == nullptr) return false;
    const FtpCommandT sent = m_control->command;
    return (sent == p_First || sent == p_Second) && m_control->last_response / 100 == 5;
}

std::string FTPDirC::LastReply() const {
    if (m_control == nullptr) return std::string();
    const std::string& failed = m_control->FailedReply();
    return NetPrintable(!failed.empty() ? failed : m_control->LastRefusal());
}

ErrorT FTPDirC::RetrieveFile(const char* remote, const char* local) {
    CloseData(true);
    const std::string target(local != nullptr ? local : "");
    ReplacingWriterC writer(FileNameC(StringC(target.c_str(), StringC::CC_SYS8)),
                            StringC(".ftp-part-", StringC::CC_ASCII), StringC());
    writer.setMode(0600);
    const int fd = writer.descriptor() >= 0 ? fcntl(writer.descriptor(), F_DUPFD_CLOEXEC, 0) : -1;
    m_pfLocal = fd >= 0 ? fdopen(fd, "wb") : nullptr;
    if (m_pfLocal == nullptr) {
        lodgeSystem();
        if (fd >= 0) close(fd);
        return lodge(c_errDirWriteLocal, c_textWriteLocal, target);
    }
    ErrorT result;
    if (m_control == nullptr) {
        result = LodgeError(c_errFtpConnection, c_textConnection);
    } else {
        FTPDataC* data = m_control->GetFile(ftp_ToPath(remote != nullptr ? remote : "").c_str());
        m_announced = -1;
        result = Transfer(data);
        if (result == 0 && m_announced >= 0 && m_moved < m_announced) {
            result = lodge(c_errFtpShort, c_textShort, remote != nullptr ? remote : "");
        }
    }
    // The duplicate is flushed and closed first; the writer syncs, renames
    // and removes its temporary on a failure.
    const bool written = closeLocal(m_pfLocal);
    if (result == 0 && (!written || !writer.commit())) {
        lodgeSystem();
        result = lodge(c_errDirWriteLocal, c_textWriteLocal, target);
    }
    return result;
}

ErrorT FTPDirC::ListDir(const char* dir, FileListSinkI* sink) {
    if (dir == nullptr) return 0;
    std::string folder = dir;
    if (folder.empty() || folder.back() != '/') folder += '/';
    if (ChangeDir(folder.c_str()) != 0) return lodge(c_errFtpChangeDir, c_textChangeDir, folder);
    CloseData(true);
    std::string listing;
    m_pfLocal = uniqueFile(tempDirectory() + "/net", listing);
    if (m_pfLocal == nullptr) {
        lodgeSystem();
        lodge(c_errDirWriteLocal, c_textWriteLocal, tempDirectory());
        return lodge(c_errDirList, c_textList, folder);
    }
    m_listing = true;
    ErrorT result = Transfer(m_control != nullptr ? m_control->Lsdir(nullptr) : nullptr);
    m_listing = false;
    const bool written = closeLocal(m_pfLocal);
    if (result == 0 && !written) result = lodgeSystem();
    if (result == 0) result = ParseListing(listing.c_str(), sink);
    unlink(listing.c_str());
    // Later relative paths are taken from the directory of Open again (on
    // a connection that is still there).
    if (m_control != nullptr && m_control->State() == FtpConn) ChangeDir(m_sDir.c_str());
    return result != 0 ? lodge(c_errDirList, c_textList, folder) : 0;
}

ErrorT FTPDirC::ParseListing(const char* file, FileListSinkI* sink) {
    FILE* in = fopen(file, "rbe");
    if (in == nullptr) {
        lodgeSystem();
        return lodge(c_errDirReadLocal, c_textReadLocal, file);
    }
    // Line by line: the listing is never held whole.
    FTPListingReaderC reader(sink);
    char buf[16384];
    size_t n;
    while (!reader.Stopped() && (n = fread(buf, 1, sizeof buf, in)) > 0) reader.Feed(buf, n);
    const bool failed = ferror(in) != 0;
    fclose(in);
    if (failed) {
        lodgeSystem();
        return lodge(c_errDirReadLocal, c_textReadLocal, file);
    }
    reader.Finish();
    return 0;
}
