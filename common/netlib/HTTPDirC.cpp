#include "common/netlib/HTTPDirC.h"
#include "common/netlib/NetRefusal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include <utf8.h>

#include "common/cmnlib/CmnFile.h"
#include "common/cmnlib/CmnTempName.h"
#include "common/cmnlib/ReplaceFile.h"
#include "common/error/api/Error.h"
#include "common/file/FileNameC.h"
#include "common/netlib/ClientSocketC.h"
#include "common/netlib/DavListingC.h"
#include "common/netlib/DavResourceType.h"
#include "common/netlib/HTTPC.h"
#include "common/netlib/HTTPMethodC.h"
#include "common/netlib/HTTPTarget.h"
#include "common/netlib/NetMessages.h"
#include "common/netlib/OpenSSLStreamC.h"
#include "common/netlib/StreamRegistryC.h"
#include "common/netlib/TransferTrace.h"
#include "common/netlib/URLC.h"
#include "common/netlib/URLProxyC.h"

#define HTTPDIR_TEXT(text) \
    "\x01\x01"             \
    "e\x01" text

const char HTTPDirC::dav_request[] =
    "<?xml version=\"1.0\"?><d:propfind xmlns:d=\"DAV:\">\t<d:prop>\t\t<d:resourcetype/>\t</d:prop></d:propfind>";
const char HTTPDirC::dav_request_type[] = "text/xml";

namespace {

static_assert(sizeof HTTPDirC::dav_request - 1 == 99, "the PROPFIND body is 99 bytes");

const char c_textHttpError[] = HTTPDIR_TEXT("HTTP error %1$d from %2$s");
const char c_textHttpLine[] = HTTPDIR_TEXT("HTTP error %1$d: '%3$s' from %2$s");
const char c_textTlsError[] = HTTPDIR_TEXT("OpenSSL error 0x%1$lX: %2$s");
const char c_textUnexpected[] = HTTPDIR_TEXT("Unexpected HTTP status code %1$d: '%3$s' from %2$s");
const char c_textMakeDir[] = HTTPDIR_TEXT("Failed to create remote directory %1$s");
const char c_textRemoveDir[] = HTTPDIR_TEXT("Failed to remove remote directory %1$s");
const char c_textRemoveFile[] = HTTPDIR_TEXT("Failed to remove remote file %1$s");
const char c_textWriteRemote[] = HTTPDIR_TEXT("Failed to write remote file %1$s");
const char c_textFileRefused[] =
    HTTPDIR_TEXT("The server refused to take %1$s for good (it says the same again for that name): '%2$s'");
const char c_textFileNotNow[] =
    HTTPDIR_TEXT("The server did not take %1$s for now: '%2$s'; it is sent again with the copies after it");
const char c_textReadLocal[] = HTTPDIR_TEXT("Failed to read local file %1$s");
const char c_textWriteLocal[] = HTTPDIR_TEXT("Failed to write local file %1$s");
const char c_textMoveDir[] = HTTPDIR_TEXT("Failed to move dir from %1$s to %2$s");
const char c_textMoveFile[] = HTTPDIR_TEXT("Failed to move file from %1$s to %2$s");
const char c_textBody[] = HTTPDIR_TEXT("%1$s");
const char c_textMoveTooLarge[] = HTTPDIR_TEXT("The server's answer to MOVE is larger than 16 MB: '%2$s' from %1$s");

constexpr ErrorT c_setTls = 0x1BB;
// The bytes of a folder test's answer kept to find its resource type.
constexpr size_t c_probeBytes = 65536;
// The folders one MakeDir makes at most (the depth comes from the caller).
constexpr size_t c_maxFolderDepth = 64;
constexpr ErrorT c_errNetSet = 0x050;

ErrorT errorSet(ErrorT e) { return (e >> 16) & 0x0FFF; }

ErrorT lodge(ErrorT code, const char* text, const char* arg) {
    return NetDirC::LodgeError(code, text, ArgListC() << (arg != nullptr ? arg : ""));
}

ErrorT lodgeSystem() { return NetDirC::LodgeError(EventStreamC::LastError(), nullptr); }

// A collection's path with its trailing '/': nginx refuses MKCOL and DELETE
// of a folder named without one (409), Apache takes both.
std::string collection(const char* dir) {
    std::string d = dir != nullptr ? dir : "";
    if (d.empty() || d.back() != '/') d += '/';
    return d;
}

// The operating-system error of a local file; a failure without errno is
// recorded as 0xE05003EA.
ErrorT lodgeLocal(ErrorT code, const char* text, const char* path) {
    ErrorT os = EventStreamC::LastError();
    if (os == c_errNetNoErrno) os = c_errDirNoErrno;
    NetDirC::LodgeError(os, nullptr);
    return lodge(code, text, path);
}

// The HTTP connection behind a URL stream's current attempt, or null.
HTTPC* connectionOf(StreamC* data) {
    URLProxyC* url = dynamic_cast<URLProxyC*>(data);
    HTTPMethodC* method = url != nullptr ? dynamic_cast<HTTPMethodC*>(url->stream) : nullptr;
    return method != nullptr ? method->Connection() : nullptr;
}

// The status line of the HTTP exchange behind a URL stream, or "".
std::string statusLineOf(StreamC* data) {
    HTTPC* http = connectionOf(data);
    return http != nullptr ? NetPrintable(http->StatusText()) : std::string();
}

// The URL a URL stream's current attempt went to (after its redirections),
// without user name and password, or "".
std::string answeredURLOf(StreamC* data) {
    URLProxyC* url = dynamic_cast<URLProxyC*>(data);
    if (url == nullptr || url->CurrentURL() == nullptr) return std::string();
    std::unique_ptr<char[]> shown(url->CurrentURL()->WireURL());
    return shown ? std::string(shown.get()) : std::string();
}

bool successStatus(int s) { return (s >= 200 && s <= 204) || s == 206 || s == 207 || s == 304; }

// The whole file as bytes; false when it cannot be read.
bool readWhole(const char* path, std::string& out) {
    FILE* f = Fopen(path, "rb");
    if (f == nullptr) return false;
    char buf[16384];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    const bool ok = ferror(f) == 0;
    fclose(f);
    return ok;
}

std::string joinLines(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c != '\r' && c != '\n') out += c;
    }
    return out;
}

}  // namespace

HTTPDirC::HTTPDirC(const char* url, NetParamC* param)
    : NetDirC(url, param),
      m_LastCommand(CmdNone),
      m_LastError(0),
      m_Status(0),
      m_findSent(0),
      m_bFind(false),
      m_bDownload(false),
      m_bProbe(false),
      m_pListing(nullptr) {
    if (*m_poURL->Host() == '\0') error = c_errNetResolve;
}

HTTPDirC::~HTTPDirC() {
    CloseData(true);
    if (m_pfLocal != nullptr) {
        fclose(m_pfLocal);
        m_pfLocal = nullptr;
    }
    if (!m_sPartial.empty()) unlink(m_sPartial.c_str());
}

URLC* HTTPDirC::Target(const char* name) const {
    std::unique_ptr<char[]> base(m_poURL->FullURL(true));
    return new URLC(name != nullptr && *name != '\0' ? name : m_poURL->File(), base.get());
}

BooleanT HTTPDirC::StartRequest(CommandT command, const char* name) {
    std::unique_ptr<URLC> target(Target(name));
    std::unique_ptr<char[]> shown(target->WireURL());
    m_sTarget = shown.get();
    m_sAnswered.clear();
    m_sStatusLine.clear();
    m_sTimeoutWords.clear();
    m_sRefusalWords.clear();
    m_LastCommand = command;
    m_LastError = 0;
    m_Status = 0;
    m_bFind = command == CmdFind;
    m_findSent = 0;
    m_moved = 0;
    error = 0;
    // A server that let one request time out is not waited for again; the
    // failure is told in the words of that time-out.
    if (m_timedOut != 0) {
        m_LastError = m_timedOut;
        m_sTimeoutWords = m_sTimedOutText;
        return false;
    }
    URLProxyC* s = nullptr;
    switch (command) {
    case CmdGet:
        s = new URLGetC(target.get(), this, m_poNetParam, nullptr);
        break;
    case CmdPut: {
        struct stat st;
        const sxoff_t size = m_pfLocal != nullptr && fstat(fileno(m_pfLocal), &st) == 0 ? st.st_size : 0;
        s = new URLPutC(target.get(), this, size, nullptr, m_poNetParam, nullptr);
        break;
    }
    case CmdFind:
        s = new URLUploadC(target.get(), "PROPFIND", this, static_cast<sxoff_t>(sizeof dav_request - 1),
                           dav_request_type, m_poNetParam, nullptr);
        break;
    default: {
        static const char* const c_methods[] = {"", "GET", "PUT", "OPTIONS", "MKCOL", "DELETE", "PROPFIND", "MOVE"};
        s = new URLMethodC(target.get(), c_methods[command], this, m_poNetParam, nullptr, -1, nullptr);
        break;
    }
    }
    m_poData = s;
    if (s->ErrorCode() != 0) {
        m_LastError = s->ErrorCode();
        CloseData(true);
        return false;
    }
    return true;
}

ErrorT HTTPDirC::GetResponse() {
    if (m_poData != nullptr && m_poData->ErrorCode() != 0) {
        m_LastError = m_poData->ErrorCode();
        CloseData(true);
    }
    while (m_poData != nullptr && !StreamRegistryC::Cancelled()) Continue();
    // A cancelled loop leaves the request without its answer.
    if (m_poData != nullptr) CloseData(true);
    return Judge();
}

ErrorT HTTPDirC::Judge() {
    const ErrorT e = m_LastError;
    // The words name the URL that answered: after a redirection, not the one asked.
    const std::string& from = m_sAnswered.empty() ? m_sTarget : m_sAnswered;
    if (e == c_errNetIdle || e == c_errNetConnectTimeout) m_timedOut = e;
    if (e != 0) {
        const ErrorT low = e & 0xFFFF;
        if (errorSet(e) == c_errNetSet && low >= 100 && low <= 599) {
            // The server's own line when it is the one of this status.
            const bool line = m_sStatusLine.find(" " + std::to_string(low)) != std::string::npos;
            return LodgeError(e, line ? c_textHttpLine : c_textHttpError,
                              ArgListC() << static_cast<int>(low) << from.c_str() << m_sStatusLine.c_str());
        }
        if (errorSet(e) == c_setTls) {
            const std::string text = OpenSSLStreamC::GetErrorString(e);
            return LodgeError(e, c_textTlsError,
                              ArgListC() << static_cast<unsigned long>(low) << text.c_str());
        }
        if (e == c_errListingTooLarge && m_LastCommand == CmdMove) {
            return LodgeError(e, c_textMoveTooLarge, ArgListC() << m_sTarget.c_str() << m_sStatusLine.c_str());
        }
        // A certificate that is not the host's names the host asked for.
        if (e == c_errTlsHostMismatch) {
            std::unique_ptr<URLC> target(Target(m_sTarget.c_str()));
            return LodgeError(e, NetDetailRecord(e, std::string("'") + target->Host() + "' (" + m_sTarget + ")").c_str());
        }
        // The connection's own time-out says how the server was too slow
        // (how much of its answer it sent, say), not only that it was.
        if (e == c_errNetIdle && !m_sTimeoutWords.empty()) {
            if (m_sTimeoutWords != m_sTimedOutText) {
                m_sTimeoutWords += m_sStatusLine.empty() ? " (" + m_sTarget + ")"
                                                         : ": '" + m_sStatusLine + "' from " + m_sTarget;
                m_sTimedOutText = m_sTimeoutWords;
            }
            return LodgeError(e, NetTextRecord(m_sTimeoutWords).c_str());
        }
        // An answer the engine refused says which check refused it.
        if (e == c_errHttpProtocol && !m_sRefusalWords.empty()) {
            const std::string words = m_sRefusalWords + (m_sStatusLine.empty() ? " (" + m_sTarget + ")"
                                                                               : ": '" + m_sStatusLine + "' from " + from);
            return LodgeError(e, NetTextRecord(words).c_str());
        }
        // A failure after an answer (a refused login, say) names that answer.
        if (!m_sStatusLine.empty()) {
            return LodgeError(e, NetDetailRecord(e, "'" + m_sStatusLine + "' from " + from).c_str());
        }
        // A target refused before it went out is named (its control bytes shown as '?').
        if (e == c_errHttpTargetControl) {
            return LodgeError(e, NetDetailRecord(e, NetPrintable(m_sTarget)).c_str());
        }
        return LodgeError(e, nullptr);
    }
    if (successStatus(m_Status)) {
        // 207 reports the members of a collection; to anything else it
        // reports a partial failure.
        if (m_Status != 207 || m_bFind) return 0;
    }
    if (m_Status == 0) return LodgeError(c_errHttpEarlyClose, nullptr);
    return LodgeError(c_errHttpStatus | static_cast<ErrorT>(m_Status), c_textUnexpected,
                      ArgListC() << m_Status << from.c_str() << m_sStatusLine.c_str());
}

ErrorT HTTPDirC::RunMethod(CommandT command, const char* name) {
    CloseData(true);
    StartRequest(command, name);
    return GetResponse();
}

int HTTPDirC::AnsweredStatus() const {
    if (m_Status != 0) return m_Status;
    const ErrorT low = m_LastError & 0xFFFF;
    return errorSet(m_LastError) == c_errNetSet && low >= 100 && low <= 599 ? static_cast<int>(low) : 0;
}

// MKCOL of the folder; a server that answers 409 lacks a collection on the
// way, which is made first (up to the first that exists or is made), then
// the ones below it again. 405 and 301 answer a MKCOL of a collection that
// exists: it counts as made.
ErrorT HTTPDirC::MakeDir(const char* dir) {
    struct PendingT {
        std::string folder;
        bool parentMade;  // a 409 now is the server's last word
    };
    std::vector<PendingT> pending{{dir != nullptr ? dir : "", false}};
    while (!pending.empty()) {
        const std::string folder = pending.back().folder;
        const ErrSequenceT mark = ErrorCheckpoint();
        const ErrorT r = RunMethod(CmdMkcol, collection(folder.c_str()).c_str());
        const int status = AnsweredStatus();
        if (r == 0 || status == 405 || status == 301) {
            ErrorRollback(mark);
            AddDir(folder.c_str());
            pending.pop_back();
            if (!pending.empty()) pending.back().parentMade = true;
            continue;
        }
        std::unique_ptr<char[]> parent(DirName(folder.c_str()));
        if (status == 409 && !pending.back().parentMade && *parent.get() != '\0' &&
            strcmp(parent.get(), "/") != 0 && pending.size() < c_maxFolderDepth) {
            ErrorRollback(mark);
            pending.push_back({parent.get(), false});
            continue;
        }
        return lodge(c_errDirMakeDir, c_textMakeDir, folder.c_str());
    }
    return 0;
}

ErrorT HTTPDirC::RemoveDir(const char* dir, BooleanT) {
    if (RunMethod(CmdDelete, collection(dir).c_str()) != 0) {
        return lodge(c_errDirRemoveDir, c_textRemoveDir, dir);
    }
    DeleteDir(dir);
    return 0;
}

ErrorT HTTPDirC::RemoveFile(const char* file, BooleanT) {
    if (RunMethod(CmdDelete, file) != 0) return lodge(c_errDirRemoveFile, c_textRemoveFile, file);
    return 0;
}

// PROPFIND with depth 0: 207 for a collection that exists, 404 for one
// that does not. (OPTIONS cannot tell: some servers answer it for any path,
// some refuse it.) The answer's body is read and dropped.
ErrorT HTTPDirC::IsDir(const char* dir) {
    if (dir == nullptr || *dir == '\0') return 0;
    const ErrSequenceT mark = ErrorCheckpoint();
    CloseData(true);
    if (m_poNetParam != nullptr) m_poNetParam->depth = "0";
    m_bDownload = false;
    m_bProbe = true;
    m_sProbe.clear();
    StartRequest(CmdFind, collection(dir).c_str());
    ErrorT r = GetResponse();
    m_bFind = false;
    m_bProbe = false;
    if (m_poNetParam != nullptr) m_poNetParam->depth = nullptr;
    if (r == 0 && (m_Status != 207 || !DavNamesCollection(m_sProbe))) r = c_errDavNotCollection;
    m_sProbe.clear();
    ErrorRollback(mark);
    return r;
}

ErrorT HTTPDirC::CopyFile(const char* local, const char* remote) {
    CloseData(true);
    if (TrcNetlibDetailNetDir()) StreamRegistryC::TraceOutput("%.12T: Starting HTTP copy\n");
    struct stat st;
    m_pfLocal = OpenLocal(local);
    if (m_pfLocal == nullptr || fstat(fileno(m_pfLocal), &st) != 0) {
        if (m_pfLocal != nullptr) fclose(m_pfLocal);
        m_pfLocal = nullptr;
        return lodgeLocal(c_errDirReadLocal, c_textReadLocal, local);
    }
    m_bDownload = false;
    const ErrSequenceT mark = ErrorCheckpoint();
    StartRequest(CmdPut, remote);
    ErrorT r = GetResponse();
    // 409: a collection on the way is missing (the folder check was wrong,
    // or the folder went since). It is made, and the file sent once more.
    std::unique_ptr<char[]> folder(DirName(remote != nullptr ? remote : ""));
    if (r != 0 && AnsweredStatus() == 409 && *folder.get() != '\0') {
        ErrorRollback(mark);
        DeleteDir(folder.get());
        r = MakeDir(folder.get());
        if (r == 0) {
            rewind(m_pfLocal);
            StartRequest(CmdPut, remote);
            r = GetResponse();
        }
    }
    // Every byte of the file must have gone out.
    if (r == 0 && (ferror(m_pfLocal) || m_moved != st.st_size)) {
        r = LodgeError(errnoResult(EIO), nullptr);
    }
    if (TrcNetlibDetailNetDir()) StreamRegistryC::TraceOutput("%.12T: Finished HTTP copy\n");
    fclose(m_pfLocal);
    m_pfLocal = nullptr;
    if (r == 0) return 0;
    // A PUT the server will refuse again for that name refuses the file for
    // good; any other answer (500, 507 Insufficient Storage) may pass: the
    // location's failure, and the file is sent again.
    const int status = AnsweredStatus();
    const ArgListC said = ArgListC() << (remote != nullptr ? remote : "") << NetPrintable(m_sStatusLine).c_str();
    if (NetPutRefusedForGood(status)) return LodgeError(c_errDirFileRefused, c_textFileRefused, said);
    if (status >= 500 && status <= 599) return LodgeError(c_errDirWriteRemote, c_textFileNotNow, said);
    return lodge(c_errDirWriteRemote, c_textWriteRemote, remote);
}

// Opens a temporary file beside local for the body; the destination is
// replaced only by FinishRetrieve after a success.
static bool openPartial(const char* local, std::string& partial, FILE** file) {
    const int fd = CmnTempOpen(local, 0, partial);
    if (fd < 0) {
        partial.clear();
        return false;
    }
    *file = fdopen(fd, "wb");
    if (*file == nullptr) {
        close(fd);
        unlink(partial.c_str());
        partial.clear();
        return false;
    }
    return true;
}

ErrorT HTTPDirC::FinishRetrieve(ErrorT outcome) {
    ErrorT r = outcome;
    if (m_pfLocal != nullptr) {
        if ((fflush(m_pfLocal) != 0 || ferror(m_pfLocal)) && r == 0) r = lodgeSystem();
        if (fclose(m_pfLocal) != 0 && r == 0) r = lodgeSystem();
        m_pfLocal = nullptr;
    }
    if (r == 0) {
        if (chmod(m_sPartial.c_str(), ReplaceFileCreateMode(0644)) != 0 || rename(m_sPartial.c_str(), m_sRetrieved.c_str()) != 0) {
            r = lodgeSystem();
        }
    }
    if (r != 0) unlink(m_sPartial.c_str());
    m_sPartial.clear();
    return r == 0 ? 0 : lodge(c_errDirWriteLocal, c_textWriteLocal, m_sRetrieved.c_str());
}

ErrorT HTTPDirC::RetrieveFile(const char* remote, const char* local) {
    CloseData(true);
    if (TrcNetlibDetailNetDir()) StreamRegistryC::TraceOutput("%.12T: Starting HTTP retrieve\n");
    m_sRetrieved = local != nullptr ? local : "";
    if (!openPartial(m_sRetrieved.c_str(), m_sPartial, &m_pfLocal)) {
        return lodgeLocal(c_errDirWriteLocal, c_textWriteLocal, m_sRetrieved.c_str());
    }
    m_bDownload = true;
    StartRequest(CmdGet, remote);
    const ErrorT r = GetResponse();
    if (TrcNetlibDetailNetDir()) StreamRegistryC::TraceOutput("%.12T: Finished HTTP copy\n");
    m_bDownload = false;
    return FinishRetrieve(r);
}

ErrorT HTTPDirC::InitiateRetrieveFile(const char* local) {
    CloseData(true);
    if (TrcNetlibDetailNetDir()) StreamRegistryC::TraceOutput("%.12T: Initiating HTTP retrieve\n");
    m_sRetrieved = local != nullptr ? local : "";
    if (!openPartial(m_sRetrieved.c_str(), m_sPartial, &m_pfLocal)) {
        return lodgeLocal(c_errDirWriteLocal, c_textWriteLocal, m_sRetrieved.c_str());
    }
    m_bDownload = true;
    m_bStarting = true;
    const BooleanT started = StartRequest(CmdGet, m_poURL->File());
    m_bStarting = false;
    if (started) return 0;
    m_bDownload = false;
    return FinishRetrieve(Judge());
}

ErrorT HTTPDirC::CompleteRetrieveFile() {
    if (m_sPartial.empty()) return m_LastError;
    const ErrorT r = GetResponse();
    m_bDownload = false;
    return FinishRetrieve(r);
}

BooleanT HTTPDirC::OpenBodyFile(std::string& path) {
    const char* tmp = getenv("TMPDIR");
    path = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/netXXXXXX";
    const int fd = mkostemp(&path[0], O_CLOEXEC);
    m_pfLocal = fd >= 0 ? fdopen(fd, "wb") : nullptr;
    if (m_pfLocal != nullptr) return true;
    lodgeSystem();
    if (fd >= 0) {
        close(fd);
        unlink(path.c_str());
    }
    lodge(c_errDirWriteLocal, c_textWriteLocal, path.c_str());
    path.clear();
    return false;
}

void HTTPDirC::DropBodyFile(std::string& path) {
    if (m_pfLocal != nullptr) fclose(m_pfLocal);
    m_pfLocal = nullptr;
    if (!path.empty()) unlink(path.c_str());
    path.clear();
}

ErrorT HTTPDirC::Rename(const char* from, const char* to, BooleanT overwrite) {
    CloseData(true);
    std::unique_ptr<URLC> dest(Target(to));
    std::unique_ptr<char[]> shown(dest->WireURL());
    // The Destination names its target as a request line would.
    std::string destination;
    if (!HttpWireTarget(shown.get(), destination)) {
        return LodgeError(c_errHttpTargetControl,
                          NetDetailRecord(c_errHttpTargetControl, NetPrintable(shown.get())).c_str());
    }
    std::string body;
    if (!OpenBodyFile(body)) return c_errDirWriteLocal;
    m_bDownload = true;
    if (m_poNetParam != nullptr) {
        m_poNetParam->depth = "infinity";
        m_poNetParam->destination = destination.c_str();
        m_poNetParam->overwrite = overwrite ? "T" : "F";
    }
    StartRequest(CmdMove, from);
    ErrorT r = GetResponse();
    m_bDownload = false;
    fclose(m_pfLocal);
    m_pfLocal = nullptr;
    std::string text;
    // Apache answers a MOVE with 201 and a page: only a multistatus or a
    // failure status makes the body the reason (one over the cap is none).
    if (r != c_errListingTooLarge && readWhole(body.c_str(), text) && !text.empty() &&
        (m_Status == 207 || m_Status < 200 || m_Status > 299)) {
        std::string joined = joinLines(text);
        for (size_t at; (at = joined.find(">\n<")) != std::string::npos;) joined.replace(at, 3, "><");
        r = lodge(c_errDavMoveBody, c_textBody, joined.c_str());
    }
    DropBodyFile(body);
    if (m_poNetParam != nullptr) {
        m_poNetParam->depth = nullptr;
        m_poNetParam->destination = nullptr;
        m_poNetParam->overwrite = nullptr;
    }
    return r;
}

ErrorT HTTPDirC::RenameFile(const char* from, const char* to, BooleanT overwrite) {
    if (Rename(from, to, overwrite) == 0) return 0;
    return LodgeError(c_errDavMoveFile, c_textMoveFile, ArgListC() << from << to);
}

ErrorT HTTPDirC::RenameDir(const char* from, const char* to, BooleanT overwrite) {
    if (Rename(from, to, overwrite) != 0) {
        return LodgeError(c_errDavMoveDir, c_textMoveDir, ArgListC() << from << to);
    }
    DeleteDir(from);
    AddDir(to);
    return 0;
}

ErrorT HTTPDirC::ListDir(const char* dir, FileListSinkI* sink) {
    CloseData(true);
    std::string name = dir != nullptr ? dir : "";
    if (name.empty() || name.back() != '/') name += '/';
    // The answer is judged as it arrives, member by member: no copy of it
    // is kept, and one over the cap ends the request.
    DavListingC listing(sink, c_listingMaxBytes);
    m_pListing = &listing;
    m_bDownload = false;
    if (m_poNetParam != nullptr) m_poNetParam->depth = "1";
    StartRequest(CmdFind, name.c_str());
    const ErrorT r = GetResponse();
    m_bFind = false;
    m_pListing = nullptr;
    if (m_poNetParam != nullptr) m_poNetParam->depth = nullptr;
    if (r == 0) listing.Finish();
    return r;
}

ErrorT HTTPDirC::ParseListing(const char* file, FileListSinkI* sink) {
    FILE* f = Fopen(file, "rb");
    if (f == nullptr) return lodgeLocal(c_errDirReadLocal, c_textReadLocal, file);
    DavListingC listing(sink, 0);
    char buf[16384];
    bool fed = true;
    for (size_t n; fed && (n = fread(buf, 1, sizeof buf, f)) > 0;) fed = listing.Feed(buf, n);
    const bool ok = ferror(f) == 0;
    fclose(f);
    if (!ok) return lodgeLocal(c_errDirReadLocal, c_textReadLocal, file);
    if (!fed) return LodgeError(c_errDavEntryTooLarge, nullptr);
    listing.Finish();
    return 0;
}

void HTTPDirC::ParseListingText(const std::string& text, FileListSinkI* sink) {
    DavListingC listing(sink, 0);
    listing.Feed(text.data(), text.size());
    listing.Finish();
}

void HTTPDirC::Rewind() {
    if (m_pfLocal == nullptr) return;
    if (m_bDownload) {
        fflush(m_pfLocal);
        if (ftruncate(fileno(m_pfLocal), 0) != 0) clearerr(m_pfLocal);
    }
    rewind(m_pfLocal);
    m_moved = 0;
}

void HTTPDirC::Observe(EventStreamC* source, StrNotifyT event, long value) {
    StreamC* s = static_cast<StreamC*>(source);
    if ((event == SN_Connect || event == SN_Error) && source == m_poData) {
        const std::string line = statusLineOf(s);
        if (!line.empty()) m_sStatusLine = line;
        const std::string answered = answeredURLOf(s);
        if (!answered.empty()) m_sAnswered = answered;
        const HTTPC* http = event == SN_Error ? connectionOf(s) : nullptr;
        if (http != nullptr && !http->TimeoutWords().empty()) m_sTimeoutWords = http->TimeoutWords();
        if (http != nullptr && !http->RefusalWords().empty()) m_sRefusalWords = http->RefusalWords();
    }
    switch (event) {
    case SN_Connect:
        m_Status = static_cast<int>(value);
        // Nobody keeps the page of a PUT, MKCOL or DELETE, nor more than
        // the start of a folder test's answer: the connection bounds it.
        if (source == m_poData && !m_bDownload && m_pListing == nullptr) {
            if (HTTPC* http = connectionOf(s)) http->DropBody();
        }
        return;
    case SN_Write:
        if (source != m_poData) return;
        if (m_bFind) {
            if (m_LastCommand != CmdFind) return;
            const sxoff_t left = static_cast<sxoff_t>(sizeof dav_request - 1) - m_findSent;
            const sxoff_t n = s->write(dav_request + m_findSent, left);
            if (n > 0) {
                Wrote(static_cast<U64BitT>(n));
                m_findSent += n;
            }
            if (m_findSent >= static_cast<sxoff_t>(sizeof dav_request - 1)) m_LastCommand = CmdNone;
            return;
        }
        if (m_LastCommand != CmdPut) return;
        break;
    case SN_Read:
        // The answer to a body-less download target (a PUT's page) is read
        // and dropped; the local file is the request's source.
        if (source == m_poData && !m_bDownload) {
            // What has arrived, without waiting for more (the event stands
            // for the first read).
            char scratch[4096];
            for (bool more = true; more; more = source == m_poData && s->Readable()) {
                const sxoff_t n = s->read(scratch, sizeof scratch);
                if (n <= 0) break;
                // A folder test keeps the start of its answer: the resource
                // type comes first in every server's multistatus.
                if (m_bProbe && m_sProbe.size() < c_probeBytes) m_sProbe.append(scratch, static_cast<size_t>(n));
                if (m_pListing != nullptr && successStatus(m_Status) &&
                    !m_pListing->Feed(scratch, static_cast<size_t>(n))) {
                    if (m_LastError == 0) {
                        m_LastError = m_pListing->EntryTooLarge() ? c_errDavEntryTooLarge : c_errDavListingTooLarge;
                    }
                    Cancel();
                    return;
                }
            }
            return;
        }
        break;
    case SN_Error:
        m_LastError = static_cast<ErrorT>(value);
        break;
    case SN_Report:
        // A new attempt: its body goes out from the start and the answer's
        // body into an empty file. (Location and challenge reports come
        // before the attempt they cause; rewinding then changes nothing.)
        if (value == SR_AboutToRequest) {
            Rewind();
            if (m_bFind) {
                m_findSent = 0;
                m_LastCommand = CmdFind;
            }
        }
        return;
    default:
        break;
    }
    NetDirC::Observe(source, event, value);
    // A MOVE's answer is kept whole for its words: no more than a listing.
    if (event == SN_Read && m_LastCommand == CmdMove && m_poData != nullptr &&
        m_moved > static_cast<sxoff_t>(c_listingMaxBytes)) {
        if (m_LastError == 0) m_LastError = c_errListingTooLarge;
        Cancel();
    }
}

StrNotifyT HTTPDirC::Watching(EventStreamC* source) {
    int m = NetDirC::Watching(source) | SN_Connect | SN_Error | SN_Report;
    if (m_LastCommand != CmdPut) m &= ~SN_Write;
    if (m_bFind && m_LastCommand == CmdFind) m |= SN_Write;
    return static_cast<StrNotifyT>(m);
}

void HTTPDirC::CloseData(BooleanT close) {
    if (close) NetDirC::CloseData(true);
}
