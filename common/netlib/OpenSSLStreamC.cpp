#include "common/netlib/OpenSSLStreamC.h"

#include <cerrno>
#include <cstring>

#include "common/cmnlib/CmnSys.h"
#include "common/netlib/NetDirC.h"
#include "common/netlib/NetParamC.h"
#include "common/netlib/NetTraceMask.h"
#include "common/netlib/NetWarning.h"
#include "common/netlib/OpenSSLCalls.h"
#include "common/netlib/OpenSSLContext.h"
#include "common/netlib/PersistentConnectionPoolC.h"
#include "common/netlib/SocketC.h"
#include "common/netlib/StreamRegistryC.h"
#include "common/netlib/TlsTrace.h"

namespace {

// One SSL_write at most: a record's worth, so that its ciphertext always
// fits the pair's buffer and the write never has to be retried.
constexpr int c_writePiece = 16384;

void traceData(bool sent, const char* buf, int n) {
    if (!TrcNetlibDetailSSLData() || n <= 0) return;
    const std::string shown = MaskCredentials(buf, static_cast<size_t>(n));
    StreamRegistryC::TraceOutput(sent ? "Sent %d cleartext bytes:\n%s"
                                      : "Received %d cleartext bytes:\n%s",
                                 n, StreamC::dumpBlock(shown.data(), shown.size()));
}

}  // namespace

OpenSSLStreamC::OpenSSLStreamC(StreamC* a_stream, NetParamC* a_param, StreamWatcherC* w)
    : StreamC(w),
      stream(a_stream),
      eof(false),
      ssl(nullptr),
      ssl_bio(nullptr),
      net_bio(nullptr),
      state(SSL_Connect),
      crl_issuer_hash(0),
      crl_downloader(nullptr),
      param(nullptr),
      m_check(TlsFlag("CheckServerCertificate", true)),
      m_reverifying(false),
      m_anchorChecked(false),
      m_fetchLists(a_param == nullptr || !a_param->revocation_list),
      m_crlDownloads(0),
      m_endRead(false),
      m_plainIn(0),
      m_plainOut(0),
      m_crlStarted(0),
      m_errMark(0) {
    SSL_CTX* ctx = IsSupported() ? GetSSLContext() : nullptr;
    if (ctx != nullptr) ssl = ossl::SSL_new(ctx);
    if (ssl != nullptr && ossl::SSL_get0_param(ssl) == nullptr) {
        // A module made before the host checks existed: no connection
        // could be checked, so none is made.
        ossl::SSL_free(ssl);
        ssl = nullptr;
    }
    if (ssl != nullptr && ossl::BIO_new_bio_pair(&ssl_bio, 0, &net_bio, 0) == 1) {
        ossl::SSL_set_bio(ssl, ssl_bio, ssl_bio);
        ossl::SSL_set_connect_state(ssl);
        ossl::SSL_set_ex_data(ssl, TlsContext().m_index, this);
    } else if (ssl != nullptr) {
        ossl::SSL_free(ssl);
        ssl = nullptr;
    }
    // The parameters of this stream's list downloads.
    param = new NetParamC;
    param->revocation_list = true;
    if (a_param != nullptr) {
        param->UserAgent(a_param->UserAgent());
        param->Platform(a_param->Platform());
    }
    if (stream != nullptr) stream->SetWatcher(this);
    StreamRegistryC::Add(this);
    // Without an SSL object the stream fails at once, so that its first
    // operation (and the pool) sees why.
    if (ssl == nullptr) error = c_errNetUnsupported;
    if (TrcNetlibDetailSSL()) {
        StreamRegistryC::TraceOutput("OpenSSLStreamC(%p) @ %p, ssl %p\n", static_cast<void*>(stream),
                                     static_cast<void*>(this), static_cast<void*>(ssl));
    }
}

OpenSSLStreamC::~OpenSSLStreamC() {
    NotifyDestroy();
    StreamRegistryC::Remove(this);
    if (stream != nullptr) {
        stream->SetWatcher(nullptr);
        stream->Destroy();
    }
    if (crl_downloader != nullptr) {
        crl_downloader->Close();
        delete crl_downloader;
    }
    delete param;
    if (ssl != nullptr) ossl::SSL_free(ssl);  // frees its side of the pair
    if (net_bio != nullptr) ossl::BIO_free(net_bio);
}

StreamC* OpenSSLStreamC::Wrap(SocketC* socket, NetParamC* param, const char* host) {
    OpenSSLStreamC* s = new OpenSSLStreamC(socket, param, nullptr);
    if (host != nullptr) s->host = host;
    return s;
}

BooleanT OpenSSLStreamC::IsSupported() { return ossl::SSLeay_version(0) != nullptr; }

// Every failure ends the connection.
void OpenSSLStreamC::Fail(ErrorT code) {
    state = SSL_Closed;
    Error(code);
}

void OpenSSLStreamC::DrainLibraryErrors() {
    while (ossl::ERR_get_error() != 0) {
    }
}

ErrorT OpenSSLStreamC::EndedCode() const {
    return state == SSL_Data ? c_errNetTlsSendEnded : c_errTlsEarlyClose;
}

BooleanT OpenSSLStreamC::CipherWaiting() {
    return net_bio != nullptr && ossl::BIO_ctrl(net_bio, ossl::c_bioCtrlPending, 0, nullptr) > 0;
}

BooleanT OpenSSLStreamC::PlainReady() {
    if (ssl == nullptr || state != SSL_Data || error != 0) return false;
    if (ossl::SSL_pending(ssl) > 0) return true;
    char one;
    DrainLibraryErrors();
    const int r = ossl::SSL_peek(ssl, &one, 1);
    if (r > 0) return true;
    const int kind = ossl::SSL_get_error(ssl, r);
    if (kind == ossl::c_sslErrorZeroReturn) {
        eof = true;
    } else if (kind != ossl::c_sslErrorWantRead && kind != ossl::c_sslErrorWantWrite) {
        OpenSSLError(r);
    }
    return false;
}

BooleanT OpenSSLStreamC::FlushCipher() {
    while (error == 0 && CipherWaiting()) {
        char* p = nullptr;
        const int n = ossl::BIO_nread0(net_bio, &p);
        if (n <= 0 || stream == nullptr) return false;
        const sxoff_t w = stream->write(p, n);
        if (w < 0) {
            // A socket error was told to this stream already; a socket
            // that ended without one (EPIPE) is told up from here.
            if (error == 0) Fail(stream->ErrorCode() != 0 ? stream->ErrorCode() : EndedCode());
            state = SSL_Closed;
            return false;
        }
        ossl::BIO_nread(net_bio, &p, static_cast<int>(w));
    }
    return error == 0;
}

sxoff_t OpenSSLStreamC::Slurp() {
    if (stream == nullptr || net_bio == nullptr || eof) return eof ? 0 : -1;
    char* p = nullptr;
    const int room = ossl::BIO_nwrite0(net_bio, &p);
    if (room <= 0) return -1;
    const sxoff_t r = stream->read(p, room);
    if (r < 0) {
        if (error == 0 && stream->ErrorCode() != 0) error = stream->ErrorCode();
        if (error != 0) state = SSL_Closed;
        return -1;
    }
    if (r == 0) {
        eof = true;
        // The SSL object sees the end: without the server's close_notify
        // its next read fails instead of reporting a clean end.
        ossl::BIO_ctrl(net_bio, ossl::c_bioCtrlShutdownWr, 0, nullptr);
        if (state != SSL_Data) Fail(c_errTlsEarlyClose);
        return 0;
    }
    ossl::BIO_nwrite(net_bio, &p, static_cast<int>(r));
    if (state == SSL_Negotiate) ContinueHandshake();
    return r;
}

// The name or address the certificate must match goes on the SSL object,
// so that the handshake itself checks it; a name (never an address) also
// goes out as SNI, checks or not, so that the server picks its certificate.
BooleanT OpenSSLStreamC::SetPeerName() {
    X509_VERIFY_PARAM* vp = ossl::SSL_get0_param(ssl);
    const bool usable = !host.empty() && memchr(host.data(), '\0', host.size()) == nullptr;
    if (!usable || vp == nullptr) return !m_check && vp != nullptr;
    const bool address = TlsIsAddress(host);
    if (!address && ossl::SSL_ctrl(ssl, ossl::c_ctrlSetTlsextHostname, ossl::c_tlsextNametypeHostName,
                                   const_cast<char*>(host.c_str())) != 1) {
        return false;
    }
    if (!m_check) return true;
    if (address) return ossl::X509_VERIFY_PARAM_set1_ip_asc(vp, host.c_str()) == 1;
    ossl::X509_VERIFY_PARAM_set_hostflags(vp, ossl::c_checkNoPartialWildcards);
    return ossl::X509_VERIFY_PARAM_set1_host(vp, host.data(), host.size()) == 1;
}

void OpenSSLStreamC::StartHandshake() {
    if (error != 0 || state != SSL_Connect) return;
    // Every connection says so in the log: nothing vouches for the server.
    if (!m_check) {
        NetWarning("The server certificate of '" + host +
                   "' is not checked (CheckServerCertificate is False): the connection is not "
                   "protected against a server that impersonates it");
    }
    if (!ossl::RAND_status()) {
        Fail(c_errTlsNoRandom);
        return;
    }
    if (!SetPeerName()) {
        Fail(c_errTlsHostMismatch);
        return;
    }
    state = SSL_Negotiate;
    ContinueHandshake();
}

void OpenSSLStreamC::ContinueHandshake() {
    DrainLibraryErrors();
    const int r = ossl::SSL_connect(ssl);
    if (r == 1) {
        HandshakeDone();
    } else {
        OpenSSLError(r);
    }
    FlushCipher();
}

void OpenSSLStreamC::HandshakeDone() {
    const long v = VerifyServerCertificate();
    if (error != 0) {
        state = SSL_Closed;
    } else if (IsCRLError(v)) {
        state = SSL_Paused;
        if (stream != nullptr) stream->SetParam(SR_UseTimeout, "False");
    } else {
        state = SSL_Data;
    }
    if (TrcNetlibDetailSSL()) {
        StreamRegistryC::TraceOutput("OpenSSLStreamC %p: handshake done, verify %d, state %d\n",
                                     static_cast<void*>(this), static_cast<int>(v),
                                     static_cast<int>(state));
    }
}

BooleanT OpenSSLStreamC::Established() {
    while (error == 0 && state != SSL_Data && state != SSL_Closed) {
        if (state == SSL_Connect) {
            StartHandshake();
        } else if (state == SSL_Negotiate) {
            if (Slurp() < 0 && error == 0) Fail(c_errTlsEarlyClose);
        } else if (StreamRegistryC::Cancelled() || !StreamRegistryC::Poll()) {
            // A pass with nothing to do, in SSL_Paused: run a step here.
            if (StreamRegistryC::Cancelled()) return false;
            PollOrFd(SN_None);
        }
    }
    return error == 0 && state == SSL_Data;
}

void OpenSSLStreamC::flush() {
    if (ssl == nullptr) {
        if (error == 0) Error(c_errNetUnsupported);
        return;
    }
    if (state == SSL_Connect) StartHandshake();
    if (error == 0) FlushCipher();
}

sxoff_t OpenSSLStreamC::write(const char* buf, sxoff_t len) {
    if (ssl == nullptr && error == 0) Error(c_errNetUnsupported);
    if (error != 0 || len < 0 || !Established()) return -1;
    sxoff_t done = 0;
    while (done < len) {
        const int piece = len - done > c_writePiece ? c_writePiece : static_cast<int>(len - done);
        DrainLibraryErrors();
        const int r = ossl::SSL_write(ssl, buf + done, piece);
        if (r <= 0) {
            const int kind = ossl::SSL_get_error(ssl, r);
            if (kind == ossl::c_sslErrorWantWrite && FlushCipher()) continue;
            if (kind == ossl::c_sslErrorWantRead && FlushCipher() && Slurp() > 0) continue;
            if (error == 0) OpenSSLError(r);
            if (error == 0) Fail(EndedCode());
            return -1;
        }
        traceData(true, buf + done, r);
        done += r;
        m_plainOut += static_cast<unsigned long>(r);
        if (!FlushCipher()) return -1;
    }
    writable = false;
    return done;
}

sxoff_t OpenSSLStreamC::read(char* buf, sxoff_t len) {
    readable = false;
    if (ssl == nullptr && error == 0) Error(c_errNetUnsupported);
    if (error != 0 || !Established()) return -1;
    if (len <= 0) return 0;
    const int want = len > 0x40000000 ? 0x40000000 : static_cast<int>(len);
    for (;;) {
        DrainLibraryErrors();
        const int r = ossl::SSL_read(ssl, buf, want);
        if (r > 0) {
            traceData(false, buf, r);
            m_plainIn += static_cast<unsigned long>(r);
            return r;
        }
        const int kind = ossl::SSL_get_error(ssl, r);
        if (kind == ossl::c_sslErrorZeroReturn) {
            // The server's close_notify: a clean end.
            eof = true;
            m_endRead = true;
            Notify(SN_Close, 0);
            return 0;
        }
        if (kind == ossl::c_sslErrorWantRead || kind == ossl::c_sslErrorWantWrite) {
            if (!FlushCipher()) return -1;
            if (kind == ossl::c_sslErrorWantWrite) continue;
            const sxoff_t got = Slurp();
            if (got > 0) continue;
            if (got < 0 && error == 0) Fail(c_errTlsEarlyClose);
            if (got < 0) return -1;
            continue;  // at the end the SSL object reports how it ended
        }
        OpenSSLError(r);
        if (error == 0) Fail(c_errNetNoErrno);
        return -1;
    }
}

BooleanT OpenSSLStreamC::Readable() {
    if (eof || readable || error != 0) return true;
    // A peek that met the end (or a failure) says so: nothing more comes
    // from beneath.
    if (PlainReady() || eof || error != 0) return true;
    if (stream != nullptr && stream->Readable()) {
        Slurp();
        return eof || error != 0 || PlainReady();
    }
    return false;
}

BooleanT OpenSSLStreamC::Writable() {
    if (error != 0 || state != SSL_Data) return false;
    if (writable || !CipherWaiting()) return true;
    if (stream != nullptr && stream->Writable()) {
        FlushCipher();
        return !CipherWaiting();
    }
    return false;
}

// A paused stream must be asked every pass, whatever the layers above
// want, so that its list downloads go on.
StrNotifyT OpenSSLStreamC::Interest() {
    StrNotifyT m = EventStreamC::Interest();
    if (state == SSL_Paused) m |= SN_Connect;
    return m;
}

int OpenSSLStreamC::PollOrFd(StrNotifyT interest) {
    if (state == SSL_Paused) {
        if (crl_downloader == nullptr || !crl_downloader->InProgress()) {
            CrlStep();
            return -2;
        }
        if (GetMonotonicMs() - m_crlStarted > TlsContext().m_crlMaxMs) {
            // Judged a failure when it is finished (FinishCRLDownload).
            crl_downloader->Cancel();
            return -2;
        }
        return -1;
    }
    if (state != SSL_Data || error != 0) return -1;
    int result = -1;
    // The end, too, is for the reader, as a socket at its end stays
    // readable: a close_notify that came with the last bytes was met by a
    // peek, and the socket beneath has nothing more to say (a server may
    // keep it open long after).
    if ((interest & SN_Read) && (PlainReady() || (eof && error == 0))) {
        const unsigned long before = m_plainIn;
        const BooleanT ended = m_endRead;
        Notify(SN_Read, 0);
        if (m_plainIn != before || m_endRead != ended || error != 0) result = -2;
    }
    if ((interest & SN_Write) && error == 0 && !CipherWaiting()) {
        const unsigned long before = m_plainOut;
        writable = true;
        Notify(SN_Write, 0);
        if (m_plainOut != before) result = -2;
    }
    return result;
}

void OpenSSLStreamC::Observe(EventStreamC*, StrNotifyT event, long value) {
    switch (event) {
    case SN_Read:
        Slurp();
        if (state == SSL_Data && Readable()) Notify(SN_Read, value);
        break;
    case SN_Write:
        flush();
        if (state == SSL_Data && Writable()) Notify(SN_Write, value);
        break;
    case SN_Close:
        if (!eof && net_bio != nullptr) ossl::BIO_ctrl(net_bio, ossl::c_bioCtrlShutdownWr, 0, nullptr);
        eof = true;
        break;
    case SN_Error:
        if (error == 0) error = static_cast<ErrorT>(value);
        state = SSL_Closed;
        Notify(event, value);
        break;
    default:
        Notify(event, value);
        break;
    }
}

StrNotifyT OpenSSLStreamC::Watching(EventStreamC*) {
    if (watcher == nullptr) return SN_Connect;
    int m = watcher->Watching(this);
    if (state == SSL_Data && PlainReady()) {
        m &= ~SN_Read;
    } else {
        m |= SN_Read;
    }
    if (state == SSL_Connect) {
        m |= SN_Write;
    } else if (state == SSL_Paused || !CipherWaiting()) {
        m &= ~SN_Write;
    } else {
        m |= SN_Write;
    }
    m &= ~(SN_Event | SN_Close);
    return static_cast<StrNotifyT>(m);
}

BooleanT OpenSSLStreamC::SetParam(StreamReportT which, const char* value) {
    if (which == SR_Host) {
        // The name is fixed once the handshake has begun.
        if (state == SSL_Connect) host = value != nullptr ? value : "";
        return true;
    }
    return stream != nullptr ? stream->SetParam(which, value) : false;
}

const char* OpenSSLStreamC::Parameter(StreamReportT which, int index) {
    if (which == SR_Host) return host.c_str();
    return stream != nullptr ? stream->Parameter(which, index) : nullptr;
}

BooleanT OpenSSLStreamC::ContentLength(sxoff_t length) {
    return stream != nullptr ? stream->ContentLength(length) : false;
}

sxoff_t OpenSSLStreamC::ContentLength() { return stream != nullptr ? stream->ContentLength() : -1; }

void OpenSSLStreamC::SetActive(BooleanT on) {
    StreamC::SetActive(on);
    if (stream != nullptr) stream->SetActive(on);
}
