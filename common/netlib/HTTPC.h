// HTTPC: the client end of one HTTP connection (plain, through TLS, or to
// an HTTP proxy), kept in the connection pool and reused for successive
// requests. It sits on the buffered connection stream; a method object
// above it writes the request line. HTTPC writes the common headers and the
// request body, reads the status line and the headers (offered as stream
// parameters), delivers or drains the body and decides whether the
// connection may be reused. Requests go out as HTTP/1.0 with keep-alive.
#pragma once

#include <string>

#include "common/netlib/ByteRangesI.h"
#include "common/netlib/HTTPChunkedC.h"
#include "common/netlib/HTTPHeaderC.h"
#include "common/netlib/PersistC.h"

class BufferedStreamC;
class PersistentConnectionPoolC;

constexpr ErrorT c_errHttpProtocol = 0xE0500004;   // malformed or refused response, bad header
constexpr ErrorT c_errHttpStatus = 0xE0500000;     // | refused status code
constexpr ErrorT c_errHttpEarlyClose = 0xE0500012; // peer closed before the response was whole

enum HttpStateT {
    HttpStart = 0,
    HttpSend = 1,
    HttpPrologue = 2,
    HttpHeaders = 3,
    HttpData = 4,
    HttpDiscard = 5,
    HttpBad = 6,
    HttpIdle = 7
};

// Slot order of the own operations after PersistC's: SendRequest,
// SentEntity, ReadHeader; the stream operations override StreamC's.
class HTTPC : public PersistC, public StreamWatcherC {
public:
    static constexpr int c_numHeaders = 39;  // index 0, the 37 names, the end
    static constexpr int c_maxLine = 8192;   // a longer header line is refused
    static constexpr int c_maxHeaderLines = 100;

    // stream (owned) is the connection; without one only a trace line is
    // written. The pool key's protocol becomes 80 unless it is 443.
    HTTPC(StreamC* stream, const URLC* url, BooleanT proxy, StreamWatcherC* watcher,
          const char* referer, NetParamC* param, CredentialC* creds, CredentialC* proxy_creds,
          const char* connection);
    ~HTTPC() override;

    void Reset(const char* referer, NetParamC* param, CredentialC* creds,
               CredentialC* proxy_creds, const char* connection) override;
    BooleanT Reuseable() override;
    // A refused answer given back before its end: the rest of its headers
    // and up to c_maxDrain bytes of its body that have already arrived are
    // read and dropped, so that a short one leaves the connection idle.
    void DrainRefused();
    static constexpr sxoff_t c_maxDrain = 65536;
    // The caller keeps nothing of this answer's body beyond its first
    // c_maxDrain bytes (set once its status is known). Such a body, like
    // that of any answer that is not a success, is read for at most
    // c_maxDrain bytes and for at most TimeoutWait after the headers; then
    // the answer ends there (SN_Close) and the connection is not kept.
    void DropBody() { m_dropBody = true; }
    void Start() override;
    sxoff_t read(char* buf, sxoff_t n) override;
    sxoff_t write(const char* buf, sxoff_t n) override;
    BooleanT Readable() override;
    BooleanT Writable() override;
    int PollOrFd(StrNotifyT interest) override;
    sxoff_t ContentLength() override { return content_length; }
    BooleanT ContentLength(sxoff_t n) override {
        req_content_length = n;
        return true;
    }
    int NumParamValues(StreamReportT which) override;
    const char* Parameter(StreamReportT which, int index) override;
    BooleanT SetParam(StreamReportT which, const char* value) override;
    void SetActive(BooleanT on) override;
    void Observe(EventStreamC* source, StrNotifyT event, long value) override;
    StrNotifyT Watching(EventStreamC* source) override;
    // Writes the common headers after the method's request line.
    virtual BooleanT SendRequest();
    void AtDestroy() override;
    // The request body went out whole (always true without one).
    virtual BooleanT SentEntity();
    // Reads and handles one status or header line; false when no further
    // header line is to be read now.
    virtual BooleanT ReadHeader();

    int Response() const { return response; }
    // The last status line as the server sent it (without its line end).
    const std::string& StatusText() const { return status_line; }
    // The words of this answer's time-out ("Time-out: host:port sent only
    // ..."), empty when it had none here.
    const std::string& TimeoutWords() const { return timeout_words; }
    // The words of the check that refused this answer ("The answer of
    // host:port has more than 100 header lines ..."), empty when none did.
    const std::string& RefusalWords() const { return refusal_words; }
    // The first value of header index i, or null.
    const char* Header(int i) const;
    ByteRangesI* Ranges() const { return param != nullptr ? param->byte_ranges : nullptr; }
    // The header table index of a parameter, or 0 when it is not header-backed.
    static int HeaderIndex(StreamReportT which);
    // Builds the engine over a buffered stream for the pool.
    static PersistC* Build(BufferedStreamC* stream, URLC* connect_to, BooleanT via_proxy,
                           const char* referrer, NetParamC* param, CredentialC* creds,
                           CredentialC* proxy_creds);

    // The pool, made on first use.
    static PersistentConnectionPoolC* PersistentConnections();
    // The pool, or null when nobody made it.
    static PersistentConnectionPoolC* PersistentConnectionsWeakRef() {
        return s_persistent_connections;
    }
    static PersistentConnectionPoolC* s_persistent_connections;
    static const char* const Headers[c_numHeaders];
    static const char HTTPVal_Keep_Alive[];

    StreamC* stream;
    std::string referer;
    BooleanT has_referer;
    std::string connection;
    BooleanT proxy;
    BooleanT http11;
    HttpStateT state;
    int response;
    sxoff_t content_length;
    sxoff_t content_read;
    sxoff_t req_content_length;
    sxoff_t req_content_written;
    HTTPHeaderC* header_values;  // c_numHeaders slots, or null without a stream
    char transparent[6];
    std::string status_line;
    std::string timeout_words;
    std::string refusal_words;

private:
    void AdvanceState();
    void Fail(ErrorT code);
    // Fails the answer as one that does not follow the protocol, with the
    // words of the check that refused it.
    void RefuseAnswer(const std::string& p_Why);
    void EndOfHeaders();
    BooleanT StatusLine(const std::string& line);
    BooleanT HeaderLine(const std::string& line);
    // The end of an informational answer: back to the final one's status
    // line, or to the body when it is not all out yet.
    BooleanT EndOfInterim();
    BooleanT BodyDue() const { return req_content_length > 0 && req_content_written < req_content_length; }
    void ClearResponse();
    BooleanT AppendHeader(std::string& out, const char* name, const char* value);

    // A chunked body: its data decoded from the raw bytes, its end known.
    sxoff_t ReadChunked(char* buf, sxoff_t n);
    // Refuses the answer for its broken chunked framing; -1.
    sxoff_t RefuseChunks();
    // The limits of an answer beyond the sockets' idle limit: the status
    // line with its headers within the time-out of the request's end, and
    // a body or upload never below the floor rate for a whole time-out.
    // False after failing the request with a time-out.
    BooleanT WithinDeadlines();
    void TimedOutInWords(const std::string& what);
    // A dropped body: its bound starts with it, and its own deadline
    // replaces the connection's idle limit (so a stalled one ends there
    // like a slow one); the bound reached, the answer ends.
    void StartDropping();
    BooleanT DroppedEnough() const;
    void EndDropped();

    std::string partial_line;  // a header line not yet whole
    int header_lines;
    bool chunked_body = false;  // Transfer-Encoding: chunked
    HTTPChunkedC chunks;
    StreamTimeT m_answerDue = 0;    // the request is out: its headers are due then
    StreamTimeT m_windowStart = 0;  // body or upload: the rate window began then
    sxoff_t m_windowMoved = 0;      // with this many bytes moved
    bool m_dropBody = false;        // DropBody() was called for this answer
    StreamTimeT m_dropSince = 0;    // a dropped body began then
    bool m_cut = false;             // a dropped body was cut short
    bool m_interim = false;         // reading past an informational (1xx) answer
};
