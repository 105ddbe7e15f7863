// OpenSSLStreamC: the TLS client layer of HTTPS connections, between the
// client socket and the buffered stream of the HTTP engine. An SSL object
// runs over a memory BIO pair, so that the network side stays in the poll
// loop: ciphertext goes to the socket beneath in flush, comes from it in
// slurp.
//
// The server is checked during the handshake (SSL_VERIFY_PEER): the chain
// against the trust store, the host name or address set on the SSL object
// (the name is also sent as SNI), and, with revocation checks on, the
// revocation lists. A check that lacks a list passes for the moment: the
// certificate's HTTP distribution points are collected, the stream pauses
// after the handshake (SSL_Paused), downloads the lists into "SSLCRLPath",
// loads them and verifies the chain again. Application bytes move only in
// SSL_Data; a failed check ends the connection (SSL_Closed) with its code.
//
// read and write wait for the socket beneath (which is blocking with the
// registry's time-outs) rather than answer "would block": the buffered
// stream above treats a failed read or write as the end of the transfer.
#pragma once

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "common/netlib/StreamC.h"
#include "common/openssl/proxy/OpenSSLTypes.h"

class CredentialC;
class NetDirC;
class NetParamC;
class SocketC;
class URLC;

enum SSLStateT {
    SSL_Connect = 0,
    SSL_Negotiate = 1,
    SSL_Paused = 2,
    SSL_Data = 3,
    SSL_Closing = 4,
    SSL_Closed = 5
};

// Result codes of the TLS stream.
constexpr ErrorT c_errTlsEarlyClose = 0xE0500021;   // the stream beneath ended in the handshake
constexpr ErrorT c_errTlsNoRandom = 0xE0500027;     // the random generator is not seeded
constexpr ErrorT c_errTlsNoPeerCert = 0xE0500578;   // the server sent no certificate
constexpr ErrorT c_errTlsHostMismatch = 0xE050057A; // the certificate is not the host's
constexpr ErrorT c_errTlsBase = 0xE1BB0000;         // + a library error's low 16 bits
constexpr ErrorT c_errTlsVerify = 0xE1BBFC00;       // | an X.509 verification result

class OpenSSLStreamC : public StreamC, public StreamWatcherC {
public:
    // Owns stream; param (not owned) gives the user agent and platform of
    // the revocation-list downloads. Without the TLS module, or without
    // the host checks in it, the stream records 0xE0500006.
    OpenSSLStreamC(StreamC* stream, NetParamC* param, StreamWatcherC* watcher);
    ~OpenSSLStreamC() override;

    // The pool's TLS layer over a connected socket to host.
    static StreamC* Wrap(SocketC* socket, NetParamC* param, const char* host);

    // The TLS module is there (it answers a version text).
    static BooleanT IsSupported();
    // The text of a TLS error code (0xE1BB....), empty for any other code.
    static std::string GetErrorString(ErrorT code);
    // The process-wide client context, made at the first stream; null when
    // it cannot be made (no later stream tries again).
    static SSL_CTX* GetSSLContext();
    // The certificate is the host's: X509_check_host for names (a wildcard
    // only as the whole left-most label), X509_check_ip_asc for addresses.
    // len is the host's length, so that a name holding NUL never matches.
    static BooleanT MatchCertificateHostName(X509* certificate, const char* host, size_t len);
    static BooleanT IsCRLError(long verify_result);
    // Called by OpenSSL for each check of the handshake.
    static int cert_verify_callback(int ok, X509_STORE_CTX* store);

    sxoff_t read(char* buf, sxoff_t len) override;
    sxoff_t write(const char* buf, sxoff_t len) override;
    void flush() override;
    BooleanT Readable() override;
    BooleanT Writable() override;
    StrNotifyT Interest() override;
    int PollOrFd(StrNotifyT interest) override;
    // SR_Host is kept here; every other parameter goes to the stream beneath.
    BooleanT SetParam(StreamReportT which, const char* value) override;
    const char* Parameter(StreamReportT which, int index) override;
    BooleanT ContentLength(sxoff_t length) override;
    sxoff_t ContentLength() override;
    void SetActive(BooleanT on) override;

    void Observe(EventStreamC* source, StrNotifyT event, long value) override;
    StrNotifyT Watching(EventStreamC* source) override;

    // 0 when the server passed, else its verification result (50 for an
    // application-level failure); a revocation-list result pauses.
    long VerifyServerCertificate();
    // Verifies the kept chain again with the lists now present.
    void ReverifyServerCertificate();
    // The HTTP distribution points of certificate, for issuer hash.
    void LookupCRLDPs(unsigned long hash, X509* certificate);
    void AddCRLDP(unsigned long hash, const std::string& url);
    // The lists go through proxy (the tunnel's), with the login the tunnel
    // sent (proxy_creds when Basic, else the proxy URL's).
    void ListsVia(URLC* proxy, CredentialC* proxy_creds);
    // Records the error of a failed SSL call whose result was result.
    void OpenSSLError(int result);
    SSLStateT State() const { return state; }

    StreamC* stream;
    BooleanT eof;
    SSL* ssl;
    BIO* ssl_bio;
    BIO* net_bio;
    SSLStateT state;
    std::string host;
    // Lists still to fetch, issuer hash and URL, the newest last.
    std::vector<std::pair<unsigned long, std::string>> crldps;
    unsigned long crl_issuer_hash;
    NetDirC* crl_downloader;
    NetParamC* param;

private:
    void StartHandshake();
    void ContinueHandshake();
    void HandshakeDone();
    BooleanT SetPeerName();
    // Runs the handshake (and any list downloads) to its end; true in SSL_Data.
    BooleanT Established();
    // One read of the stream beneath into the pair: its count, 0 at its
    // end, -1 on failure.
    sxoff_t Slurp();
    // All waiting ciphertext to the stream beneath; false on failure.
    BooleanT FlushCipher();
    BooleanT CipherWaiting();
    BooleanT PlainReady();
    void Fail(ErrorT code);
    // The code of a connection that ended under a write: in the handshake
    // 0xE0500021, after it 0xE0500024 (a dropped connection, which the
    // HTTP engine tries again like a reset).
    ErrorT EndedCode() const;
    void DrainLibraryErrors();
    void NoteMissingList(X509* certificate, int verify_result);
    void CrlStep();
    void InitiateCRLDownload();
    void FinishCRLDownload();
    std::string CrlFile(unsigned long hash) const;

    BooleanT m_check;        // "CheckServerCertificate" is not "false"
    BooleanT m_reverifying;  // the chain is being verified again
    BooleanT m_anchorChecked;  // the module's verification (and its anchor rule) ran
    // Not for a connection made by a list download: its chain is checked
    // with the lists at hand, so that downloads never multiply.
    BooleanT m_fetchLists;
    int m_crlDownloads;      // list downloads started by this handshake
    std::set<unsigned long> m_crlPointIssuers;  // issuers with a distribution point
    std::set<unsigned long> m_crlNotDer;        // issuers whose point served what is no DER list
    std::set<unsigned long> m_crlServed;        // issuers whose point served a list that loaded
    std::string m_crlRefused;  // words on the certificate whose list is missing
    // read has answered the end that the server's close_notify marks.
    BooleanT m_endRead;
    unsigned long m_plainIn;
    unsigned long m_plainOut;
    long long m_crlStarted;  // the running download began then (GetMonotonicMs)
    ErrSequenceT m_errMark;  // the error buffer before the running download
};
