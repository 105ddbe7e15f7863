#include "common/netlib/HTTPC.h"

#include <strings.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "common/netlib/BufferedStreamC.h"
#include "common/netlib/HTTPTrace.h"
#include "common/netlib/NetWarning.h"
#include "common/netlib/NetTrace.h"
#include "common/netlib/PersistentConnectionPoolC.h"
#include "common/netlib/StreamRegistryC.h"
#include "common/netlib/URLC.h"

const char* const HTTPC::Headers[HTTPC::c_numHeaders] = {
    "",
    "Accept",
    "Accept-Encoding",
    "Accept-Ranges",
    "Allow",
    "Allow-rename",
    "Authorization",
    "Cache-control",
    "Connection",
    "Content-Encoding",
    "Content-Length",
    "Content-Location",
    "Content-Range",
    "Content-Type",
    "Date",
    "Depth",
    "Destination",
    "ETag",
    "Expires",
    "From",
    "Host",
    "If-Modified-Since",
    "Keep-Alive",
    "Last-Modified",
    "Location",
    "MIME-Version",
    "Overwrite",
    "Pragma",
    "Proxy-Authenticate",
    "Proxy-Authorization",
    "Proxy-Connection",
    "Proxy-Support",
    "Range",
    "Referer",
    "Server",
    "Set-Cookie",
    "User-Agent",
    "WWW-Authenticate",
    nullptr,
};

const char HTTPC::HTTPVal_Keep_Alive[] = "Keep-Alive";

static_assert(HTTPChunkedC::c_maxLine == static_cast<size_t>(HTTPC::c_maxLine), "a framing line has a header line's cap");
static_assert(HTTPChunkedC::c_maxTrailerLines == HTTPC::c_maxHeaderLines, "a trailer has the headers' cap");

namespace {

enum HeaderIndexT {
    H_Allow = 4,
    H_Authorization = 6,
    H_Connection = 8,
    H_ContentEncoding = 9,
    H_ContentLength = 10,
    H_ContentRange = 12,
    H_ContentType = 13,
    H_Date = 14,
    H_LastModified = 23,
    H_Location = 24,
    H_ProxyAuthenticate = 28,
    H_ProxyAuthorization = 29,
    H_ProxyConnection = 30,
    H_ProxySupport = 31,
    H_WWWAuthenticate = 37,
};

// The report raised for a received header; SR_Maximum: an SN_Event instead.
StreamReportT reportOf(int index) {
    switch (index) {
    case H_Allow: return SR_Allow;
    case H_Authorization: return SR_Authorisation;
    case H_Connection: return SR_Connection;
    case H_ContentEncoding: return SR_ContentEncoding;
    case H_ContentLength: return SR_ContentLength;
    case H_ContentRange: return SR_Tail;
    case H_ContentType: return SR_ContentType;
    case H_Date: return SR_Date;
    case H_LastModified: return SR_LastModified;
    case H_Location: return SR_Location;
    case H_ProxyAuthenticate: return SR_NeedProxyAuthorisation;
    case H_ProxyConnection: return SR_ProxyConnection;
    case H_WWWAuthenticate: return SR_NeedAuthorisation;
    default: return SR_Maximum;
    }
}

bool acceptedStatus(int code) {
    return (code >= 200 && code <= 204) || code == 206 || code == 207 ||
           (code >= 301 && code <= 304) || code == 307 || code == 308 || code == 401 || code == 407;
}

// An informational answer that precedes the final one; 101 (a protocol
// switch the agent never asks for) is no such answer.
bool interimStatus(int code) { return code >= 100 && code <= 199 && code != 101; }

bool successStatus(int code) { return (code >= 200 && code <= 203) || code == 206 || code == 207; }

// Strict decimal digits without overflow; -1 for anything else.
sxoff_t parseLength(const char* text) {
    if (*text < '0' || *text > '9') return -1;
    sxoff_t v = 0;
    for (const char* p = text; *p != '\0'; ++p) {
        if (*p < '0' || *p > '9') {
            // Trailing blanks are tolerated, nothing else.
            for (; *p == ' ' || *p == '\t'; ++p) {}
            return *p == '\0' ? v : -1;
        }
        if (v > (INT64_MAX - (*p - '0')) / 10) return -1;
        v = v * 10 + (*p - '0');
    }
    return v;
}

// The length a single-part Content-Range value ("bytes first-last/total")
// announces; -1 when it announces none.
sxoff_t rangeLength(const char* text) {
    if (text == nullptr || strncasecmp(text, "bytes ", 6) != 0) return -1;
    char* end = nullptr;
    const unsigned long long first = strtoull(text + 6, &end, 10);
    if (end == text + 6 || *end != '-' || end[1] < '0' || end[1] > '9') return -1;
    const unsigned long long last = strtoull(end + 1, &end, 10);
    if (last < first || last - first >= static_cast<unsigned long long>(INT64_MAX)) return -1;
    return static_cast<sxoff_t>(last - first + 1);
}

bool holdsLineBreak(const char* value) { return strpbrk(value, "\r\n") != nullptr; }

}  // namespace

HTTPC::HTTPC(StreamC* a_stream, const URLC* url, BooleanT a_proxy, StreamWatcherC* w,
             const char* a_referer, NetParamC* a_param, CredentialC* a_creds,
             CredentialC* a_proxy_creds, const char* a_connection)
    : PersistC(url, w, a_param, a_creds, a_proxy_creds),
      stream(a_stream),
      referer(a_referer != nullptr ? a_referer : ""),
      has_referer(a_referer != nullptr),
      connection(a_connection != nullptr ? a_connection : HTTPVal_Keep_Alive),
      proxy(a_proxy),
      http11(false),
      state(HttpIdle),
      response(0),
      content_length(-1),
      content_read(0),
      req_content_length(-1),
      req_content_written(0),
      header_values(nullptr),
      header_lines(0) {
    if (first_hop.Protocol() != 443) first_hop.SetProtocol(80);
    strcpy(transparent, "TRUE");
    if (stream == nullptr) {
        if (TrcNetlib()) StreamRegistryC::TraceOutput("HTTPC: no stream\n");
        return;
    }
    header_values = new HTTPHeaderC[c_numHeaders];
    stream->SetWatcher(this);
    StreamRegistryC::Add(this);
    if (TrcNetlibDetailHTTP()) {
        StreamRegistryC::TraceOutput("HTTPC(%p) @ %p\n", static_cast<void*>(stream),
                                     static_cast<void*>(this));
    }
}

HTTPC::~HTTPC() {
    NotifyDestroy();
    if (TrcNetlibDetailHTTP()) StreamRegistryC::TraceOutput("~HTTPC() @ %p\n", static_cast<void*>(this));
    if (stream == nullptr) return;
    StreamRegistryC::Remove(this);
    delete[] header_values;
    stream->SetWatcher(nullptr);
    stream->Destroy();
}

PersistC* HTTPC::Build(BufferedStreamC* s, URLC* connect_to, BooleanT via_proxy,
                       const char* referrer, NetParamC* p, CredentialC* c, CredentialC* pc) {
    return new HTTPC(s, connect_to, via_proxy, nullptr, referrer, p, c, pc, HTTPVal_Keep_Alive);
}

void HTTPC::ClearResponse() {
    response = 0;
    status_line.clear();
    http11 = false;
    content_length = -1;
    content_read = 0;
    req_content_length = -1;
    req_content_written = 0;
    partial_line.clear();
    header_lines = 0;
    chunked_body = false;
    chunks.Clear();
    m_dropBody = false;
    m_dropSince = 0;
    m_cut = false;
    m_interim = false;
    timeout_words.clear();
    refusal_words.clear();
    strcpy(transparent, "TRUE");
    if (header_values != nullptr) {
        for (int i = 0; i < c_numHeaders; ++i) header_values[i].ClearValues();
    }
}

void HTTPC::Reset(const char* a_referer, NetParamC* a_param, CredentialC* a_creds,
                  CredentialC* a_proxy_creds, const char* a_connection) {
    PersistC::Reset(a_referer, a_param, a_creds, a_proxy_creds, a_connection);
    referer = a_referer != nullptr ? a_referer : "";
    has_referer = a_referer != nullptr;
    connection = a_connection != nullptr ? a_connection : HTTPVal_Keep_Alive;
    ClearResponse();
    // A refused answer read to its end left its code: the next request starts clean.
    error = 0;
}

void HTTPC::Start() {
    state = HttpStart;
    if (stream != nullptr) stream->SetParam(SR_Transparent, "False");
    SetParam(SR_UseTimeout, "True");
}

void HTTPC::SetActive(BooleanT on) {
    StreamC::SetActive(on);
    if (stream == nullptr) return;
    stream->SetActive(on);
    if (on) return;
    stream->SetParam(SR_UseTimeout, "False");
    StreamC::SetParam(SR_UseTimeout, "False");
}

void HTTPC::AtDestroy() {
    if (PersistentConnectionPoolC* pool = PersistentConnectionsWeakRef()) pool->RemoveStream(this);
    state = HttpBad;
}

BooleanT HTTPC::SentEntity() {
    return req_content_length < 0 || req_content_written >= req_content_length;
}

const char* HTTPC::Header(int i) const {
    if (header_values == nullptr || i < 0 || i >= c_numHeaders) return nullptr;
    return header_values[i].GetFirstValue();
}

int HTTPC::HeaderIndex(StreamReportT which) {
    switch (which) {
    case SR_Connection: return H_Connection;
    case SR_ProxyConnection: return H_ProxyConnection;
    case SR_ContentType: return H_ContentType;
    case SR_ContentEncoding: return H_ContentEncoding;
    case SR_NeedAuthorisation: return H_WWWAuthenticate;
    case SR_NeedProxyAuthorisation: return H_ProxyAuthenticate;
    case SR_Authorisation: return H_Authorization;
    case SR_Location: return H_Location;
    case SR_Allow: return H_Allow;
    case SR_ProxySupport: return H_ProxySupport;
    case SR_LastModified: return H_LastModified;
    default: return 0;
    }
}

int HTTPC::NumParamValues(StreamReportT which) {
    const int i = HeaderIndex(which);
    if (i == 0 || header_values == nullptr) return 1;
    const int n = header_values[i].NumValues();
    return n > 0 ? n : 1;
}

const char* HTTPC::Parameter(StreamReportT which, int index) {
    const int i = HeaderIndex(which);
    if (i == 0) return StreamC::Parameter(which, index);
    return header_values != nullptr ? header_values[i].GetValue(index) : nullptr;
}

BooleanT HTTPC::SetParam(StreamReportT which, const char* value) {
    if (which == SR_Transparent) {
        snprintf(transparent, sizeof transparent, "%s", value != nullptr ? value : "");
        if (state < HttpData) return false;
    }
    return stream != nullptr ? stream->SetParam(which, value) : false;
}

// A header line for out; false when the value could split the request.
BooleanT HTTPC::AppendHeader(std::string& out, const char* name, const char* value) {
    if (value == nullptr) return true;
    if (holdsLineBreak(value)) return false;
    out.append(name).append(": ").append(value).append("\r\n");
    return true;
}

BooleanT HTTPC::SendRequest() {
    Notify(SN_Report, SR_AboutToRequest);
    if (stream == nullptr || state != HttpStart) return false;
    std::string h;
    bool ok = true;
    if (param != nullptr) {
        if (*param->UserAgent() != '\0') {
            std::string agent = param->UserAgent();
            if (*param->Platform() != '\0') agent.append(" (").append(param->Platform()).append(")");
            ok = ok && AppendHeader(h, "User-Agent", agent.c_str());
        }
        ok = ok && AppendHeader(h, "Accept", param->accept_types);
        if (param->no_cache) h.append("Pragma: no-cache\r\n");
        ok = ok && AppendHeader(h, "Depth", param->depth);
        ok = ok && AppendHeader(h, "Destination", param->destination);
        ok = ok && AppendHeader(h, "Overwrite", param->overwrite);
    }
    if (has_referer) ok = ok && AppendHeader(h, "Referer", referer.c_str());
    const size_t secretsFrom = h.size();
    CredentialC* const held[2] = {creds, proxy ? proxy_creds : nullptr};
    const char* const names[2] = {"Authorization", "Proxy-Authorization"};
    for (int i = 0; i < 2 && ok; ++i) {
        if (held[i] == nullptr) continue;
        char* text = held[i]->Authorization();
        if (text == nullptr) continue;
        ok = AppendHeader(h, names[i], text);
        memset(text, 0, strlen(text));
        delete[] text;
    }
    if (req_content_length != -1) {
        h.append("Content-Length: ").append(std::to_string(req_content_length)).append("\r\n");
    }
    ok = ok && AppendHeader(h, proxy ? "Proxy-Connection" : "Connection", connection.c_str());
    h.append("\r\n");
    if (!ok) {
        std::fill(h.begin() + static_cast<long>(secretsFrom), h.end(), '\0');
        if (TrcNetlib()) StreamRegistryC::TraceOutput("HTTPC: header value with a line break refused\n");
        Fail(c_errHttpProtocol);
        return false;
    }
    const sxoff_t w = stream->write(h.data(), static_cast<sxoff_t>(h.size()));
    std::fill(h.begin() + static_cast<long>(secretsFrom), h.end(), '\0');
    if (w != static_cast<sxoff_t>(h.size())) {
        Fail(stream->ErrorCode() != 0 ? stream->ErrorCode() : c_errHttpEarlyClose);
        return false;
    }
    state = req_content_length != 0 && req_content_length != -1 ? HttpSend : HttpPrologue;
    return true;
}

sxoff_t HTTPC::write(const char* buf, sxoff_t n) {
    if (TrcNetlibDetailHTTP()) {
        StreamRegistryC::TraceOutput("HTTPC %p->Write(%p, %d)\n", static_cast<void*>(this),
                                     static_cast<const void*>(buf), static_cast<int>(n));
    }
    if (stream == nullptr) return -1;
    if (state == HttpStart) return stream->write(buf, n);
    if (state != HttpSend || req_content_length < 0) return -1;
    if (!WithinDeadlines()) return -1;
    const sxoff_t due = req_content_length - req_content_written;
    if (n > due) n = due;
    const sxoff_t w = n > 0 ? stream->write(buf, n) : 0;
    if (w > 0) req_content_written += w;
    if (req_content_written >= req_content_length) state = HttpPrologue;
    return w;
}

void HTTPC::Fail(ErrorT code) {
    if (state == HttpBad) return;
    state = HttpBad;
    Error(code);
}

void HTTPC::AdvanceState() {
    if (stream == nullptr) return;
    if (state == HttpStart && !SendRequest()) return;
    if ((state == HttpStart || state == HttpSend) && !SentEntity()) return;
    if (state == HttpSend) state = HttpPrologue;
    while (state <= HttpHeaders && stream->Readable()) {
        if (!ReadHeader()) break;
    }
}

BooleanT HTTPC::ReadHeader() {
    if (!WithinDeadlines()) return false;
    char line[c_maxLine + 2];
    const sxoff_t r = stream->read(line, c_maxLine + 1);
    if (r < 1) {
        if (TrcNetlib()) StreamRegistryC::TraceOutput("END OF FILE? (%d)\n", static_cast<int>(r));
        if (r == 0) {
            Fail(c_errHttpEarlyClose);
        } else {
            Fail(stream->ErrorCode() != 0 ? stream->ErrorCode() : c_errHttpEarlyClose);
        }
        return false;
    }
    partial_line.append(line, static_cast<size_t>(r));
    const bool whole = partial_line.back() == '\n';
    if (partial_line.size() > static_cast<size_t>(c_maxLine) + 2 ||
        (!whole && partial_line.size() > static_cast<size_t>(c_maxLine))) {
        if (TrcNetlib()) StreamRegistryC::TraceOutput("HTTPC: header line too long\n");
        Fail(c_errHttpProtocol);
        return false;
    }
    if (!whole && !stream->Readable()) return false;  // the rest comes later
    if (!whole) return true;
    std::string text;
    text.swap(partial_line);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    // A NUL would cut the line's value short unseen (a Location's path, say).
    if (text.find('\0') != std::string::npos) {
        if (TrcNetlib()) StreamRegistryC::TraceOutput("HTTPC: NUL byte in a header line\n");
        Fail(c_errHttpProtocol);
        return false;
    }
    // Only LF ends a line here: a CR inside one would be read as a line end
    // by some and as part of a value by others, so the answer is malformed.
    if (text.find('\r') != std::string::npos) {
        RefuseAnswer("has a CR inside its status or a header line");
        return false;
    }
    if (++header_lines > c_maxHeaderLines) {
        // Informational (1xx) answers count: no peer holds the request with
        // an endless row of them.
        RefuseAnswer("has more than " + std::to_string(c_maxHeaderLines) +
                     " header lines, those of its informational (1xx) answers included");
        return false;
    }
    if (state <= HttpPrologue) {
        // Blank lines before the status line are skipped.
        if (text.empty()) return true;
        return StatusLine(text);
    }
    if (text.empty()) {
        if (m_interim) return EndOfInterim();
        EndOfHeaders();
        return false;
    }
    // An informational answer's headers are of no account.
    if (m_interim) return true;
    return HeaderLine(text);
}

BooleanT HTTPC::StatusLine(const std::string& line) {
    state = HttpPrologue;
    int major = -1, minor = -1, code = -1;
    const char* p = line.c_str();
    auto number = [&p](int* out, int maxDigits) {
        int v = 0, n = 0;
        for (; *p >= '0' && *p <= '9' && n < maxDigits; ++p, ++n) v = v * 10 + (*p - '0');
        if (n > 0) *out = v;
        return n > 0;
    };
    bool ok = strncmp(p, "HTTP/", 5) == 0;
    if (ok) {
        p += 5;
        ok = number(&major, 3) && *p++ == '.' && number(&minor, 3) && *p == ' ';
        while (ok && *p == ' ') ++p;
        ok = ok && number(&code, 3) && (*p == '\0' || *p == ' ');
    }
    if (!ok || major > 1) {
        Fail(c_errHttpProtocol);
        return false;
    }
    state = HttpHeaders;
    // A 1xx answer is read past to the final one, under the deadline the
    // request's end started.
    if (interimStatus(code)) {
        if (TrcNetlib()) StreamRegistryC::TraceOutput("INTERIM (%d) %s\n", code, line.c_str());
        m_interim = true;
        return true;
    }
    http11 = major == 1 && minor >= 1;
    response = code;
    status_line = line;
    if (TrcNetlib()) StreamRegistryC::TraceOutput("RESPONSE (%d) %s\n", code, line.c_str());
    if (acceptedStatus(code)) {
        Notify(SN_Connect, code);
    } else {
        Error(c_errHttpStatus | static_cast<ErrorT>(code & 0xFFFF));
    }
    return state == HttpHeaders;
}

BooleanT HTTPC::HeaderLine(const std::string& line) {
    const char* text = line.c_str();
    int lo = 1, hi = c_numHeaders - 2, found = 0;
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        const size_t n = strlen(Headers[mid]);
        const int c = strncasecmp(text, Headers[mid], n);
        if (c == 0 && text[n] == ':') {
            found = mid;
            break;
        }
        if (c >= 0) {
            lo = mid + 1;
        } else {
            hi = mid - 1;
        }
    }
    if (found == 0) {
        if (strncasecmp(text, "Transfer-Encoding:", 18) == 0 && strcasestr(text + 18, "chunked") != nullptr) {
            chunked_body = true;
        }
        if (TrcNetlib()) StreamRegistryC::TraceOutput("Unknown HTTP header %s\n", text);
        return true;
    }
    const char* value = text + strlen(Headers[found]) + 1;
    while (*value == ' ' || *value == '\t') ++value;
    HTTPHeaderC& slot = header_values[found];
    if (found == H_ContentLength) {
        const sxoff_t n = parseLength(value);
        if (n < 0 || (slot.NumValues() > 0 && n != content_length)) {
            if (TrcNetlib()) StreamRegistryC::TraceOutput("HTTPC: bad Content-Length %s\n", value);
            Fail(c_errHttpProtocol);
            return false;
        }
        content_length = n;
    }
    slot.AddValue(value);
    if (TrcNetlib()) {
        const bool secret = found == H_Authorization || found == H_ProxyAuthorization;
        StreamRegistryC::TraceOutput("HEADER (%d) %s: %s\n", found, Headers[found],
                                     secret ? "*****" : value);
    }
    const StreamReportT report = reportOf(found);
    if (report != SR_Maximum) {
        Notify(SN_Report, report);
    } else {
        Notify(SN_Event, found);
    }
    return state == HttpHeaders;
}

BooleanT HTTPC::EndOfInterim() {
    m_interim = false;
    if (BodyDue()) {
        state = HttpSend;
        return false;
    }
    state = HttpPrologue;
    return true;
}

void HTTPC::EndOfHeaders() {
    if (TrcNetlib()) StreamRegistryC::TraceOutput("END OF HEADER (%d)\n", response);
    content_read = 0;
    // The chunks mark the end of a chunked body, whatever length it claims;
    // a single range without a length ends where its Content-Range says.
    if (chunked_body) content_length = -1;
    if (response == 206 && content_length < 0 && !chunked_body) content_length = rangeLength(Header(H_ContentRange));
    if (response == 204 || response == 304) {
        content_length = 0;
        state = HttpIdle;
        Notify(SN_Close, 0);
        return;
    }
    if (successStatus(response) && SentEntity()) {
        state = HttpData;
        stream->SetParam(SR_Transparent, transparent);
        if (m_dropBody) StartDropping();
        return;
    }
    // A success for a body the server did not take whole is no success.
    if (successStatus(response)) Error(c_errHttpProtocol);
    state = HttpDiscard;
    SetParam(SR_Transparent, "True");
    StartDropping();
}

sxoff_t HTTPC::read(char* buf, sxoff_t n) {
    if (TrcNetlibDetailHTTP()) {
        StreamRegistryC::TraceOutput("HTTPC %p->Read(%p, %lld)\n", static_cast<void*>(this),
                                     static_cast<void*>(buf), static_cast<long long>(n));
    }
    if (state < HttpData) AdvanceState();
    if (state == HttpIdle) return 0;
    if (state != HttpData && state != HttpDiscard) {
        // Headers not complete yet: nothing to deliver, and no spinning.
        if (state < HttpData) return -1;
        Error(c_errHttpProtocol);
        return -1;
    }
    if (content_length >= 0 && content_read >= content_length) {
        state = HttpIdle;
        Notify(SN_Close, 0);
        return 0;
    }
    if (DroppedEnough()) {
        EndDropped();
        return 0;
    }
    if (!WithinDeadlines()) return -1;
    if (m_dropSince != 0 && n > c_maxDrain - content_read) n = c_maxDrain - content_read;
    if (chunked_body) return ReadChunked(buf, n);
    if (content_length >= 0 && n > content_length - content_read) n = content_length - content_read;
    const sxoff_t r = stream->read(buf, n);
    if (r > 0) content_read += r;
    // The peer closed before the announced length: a cut body is no body.
    if (r == 0 && content_length >= 0) Fail(c_errHttpEarlyClose);
    return r;
}

sxoff_t HTTPC::ReadChunked(char* buf, sxoff_t n) {
    // The data before a break in the framing was handed out by the read
    // that found the break; the refusal comes with the next one.
    if (chunks.Broken()) return RefuseChunks();
    for (bool first = true;; first = false) {
        // Framing alone moves no data: the deadlines hold on every pass,
        // not only once a read.
        if (!first && DroppedEnough()) {
            EndDropped();
            return 0;
        }
        if (!first && !WithinDeadlines()) return -1;
        const sxoff_t r = stream->read(buf, n);
        // The peer closed before the last chunk: a cut body is no body.
        if (r == 0) Fail(c_errHttpEarlyClose);
        if (r <= 0) return r;
        const sxoff_t data = static_cast<sxoff_t>(chunks.Decode(buf, static_cast<size_t>(r)));
        // However the answer arrives in pieces, the same data goes out
        // before the refusal.
        if (chunks.Broken() && data == 0) return RefuseChunks();
        content_read += data;
        // From the last chunk on the body's length is known.
        if (chunks.Ended()) content_length = content_read;
        if (data > 0) return data;
        if (chunks.Ended()) {
            state = HttpIdle;
            Notify(SN_Close, 0);
            return 0;
        }
    }
}

sxoff_t HTTPC::RefuseChunks() {
    RefuseAnswer(std::string("breaks its chunked framing: ") + chunks.Why());
    return -1;
}

BooleanT HTTPC::Readable() {
    if (stream == nullptr) return false;
    if (state == HttpData) return stream->Readable();
    AdvanceState();
    return state == HttpData && stream->Readable();
}

BooleanT HTTPC::Writable() {
    if (stream == nullptr) return false;
    if (state == HttpStart) {
        if (!SendRequest()) return false;
        return stream->Writable();
    }
    return state == HttpSend ? stream->Writable() : false;
}

StrNotifyT HTTPC::Watching(EventStreamC*) {
    int m = watcher != nullptr ? watcher->Watching(this) : 0;
    if (state <= HttpSend) {
        m |= SN_Write | SN_Connect;
    } else {
        m &= ~SN_Write;
    }
    if (!(m & SN_ReadLater)) m |= SN_Read;
    // What follows a cut body is read by nobody.
    if (m_cut) m &= ~SN_Read;
    return static_cast<StrNotifyT>(m);
}

int HTTPC::PollOrFd(StrNotifyT) {
    // No more bytes need come for a break already found to be refused.
    if (chunks.Broken() && (state == HttpData || state == HttpDiscard)) {
        RefuseChunks();
        return -2;
    }
    if (DroppedEnough()) {
        EndDropped();
        return -2;
    }
    if (!WithinDeadlines()) return -2;
    if ((state != HttpData && state != HttpDiscard) || content_length < 0 ||
        content_read < content_length) {
        return -1;
    }
    const int wanted = watcher != nullptr ? watcher->Watching(this) : 0;
    if (state == HttpDiscard || !(wanted & (SN_Read | SN_ReadLater))) {
        state = HttpIdle;
        Notify(SN_Close, 0);
    } else {
        Notify(SN_Read, 0);
    }
    return -2;
}

BooleanT HTTPC::WithinDeadlines() {
    const StreamTimeT limit = StreamRegistryC::Timeout();
    // The clock, not the pass: a blocking read loop may span many seconds.
    const StreamTimeT now = StreamRegistryC::Now();
    const bool answering = state == HttpPrologue || state == HttpHeaders;
    const bool moving = state == HttpSend || state == HttpData || state == HttpDiscard;
    if (!answering) m_answerDue = 0;
    if (!moving) m_windowStart = 0;
    if (limit == 0 || !active) return true;
    if (answering && m_answerDue == 0) m_answerDue = now + limit;
    if (answering && now > m_answerDue) {
        TimedOutInWords("sent no complete status line and headers within " + std::to_string(limit) +
                        " seconds (TimeoutWait)");
        return false;
    }
    if (!moving) return true;
    const sxoff_t moved = content_read + req_content_written;
    if (m_windowStart == 0 || moved < m_windowMoved) {
        m_windowStart = now;
        m_windowMoved = moved;
        return true;
    }
    // A dropped body has a bound of its own, tighter than the floor's.
    if (now - m_windowStart < limit || m_dropSince != 0) return true;
    const U64BitT floor = StreamRegistryC::MinRate();
    const U64BitT need = floor * static_cast<U64BitT>(limit);
    const U64BitT got = static_cast<U64BitT>(moved - m_windowMoved);
    if (got < need) {
        // An upload's bytes are the ones the server took; an answer's, the
        // ones it sent.
        TimedOutInWords((state == HttpSend ? "took only " : "sent only ") + std::to_string(got) +
                        (state == HttpSend ? " bytes of the request in " : " bytes of its answer in ") +
                        std::to_string(now - m_windowStart) + " seconds, below the floor of " +
                        std::to_string(floor) + " bytes per second (NetworkMinRate)");
        return false;
    }
    m_windowStart = now;
    m_windowMoved = moved;
    return true;
}

void HTTPC::RefuseAnswer(const std::string& p_Why) {
    refusal_words = "The answer of " + std::string(first_hop.Domain()) + ":" + std::to_string(first_hop.Port()) +
                    " " + p_Why;
    NetFailureWords(refusal_words);
    Fail(c_errHttpProtocol);
}

void HTTPC::TimedOutInWords(const std::string& what) {
    timeout_words = "Time-out: " + std::string(first_hop.Domain()) + ":" + std::to_string(first_hop.Port()) + " " + what;
    NetFailureWords(timeout_words);
    Fail(c_errNetIdle);
}

void HTTPC::Observe(EventStreamC*, StrNotifyT event, long value) {
    if (TrcNetlibDetailHTTP()) {
        StreamRegistryC::TraceOutput("HTTPC %p->Notify(%x, %ld)\n", static_cast<void*>(this),
                                     static_cast<unsigned>(event), value);
    }
    // Bytes that trickle in or out are judged as they move.
    if ((event == SN_Read || event == SN_Write) && !WithinDeadlines()) return;
    switch (event) {
    case SN_Read: {
        if (state == HttpIdle && watcher == nullptr) {
            Destroy();
            return;
        }
        if (state == HttpSend) state = HttpPrologue;
        const int wanted = watcher != nullptr ? watcher->Watching(this) : 0;
        if (state == HttpDiscard || (state == HttpData && !(wanted & (SN_Read | SN_ReadLater)))) {
            char drop[8192];
            read(drop, sizeof drop);
        }
        if (Readable()) Notify(SN_Read, value);
        return;
    }
    case SN_Write:
        AdvanceState();
        if (state == HttpSend) Notify(SN_Write, value);
        return;
    case SN_Connect:
        return;
    case SN_Close:
        if (state == HttpIdle) {
            if (watcher == nullptr) Destroy();
            return;
        }
        // A body of unknown length ends at the close; any other unfinished
        // response is a failure, never a complete one.
        if ((state == HttpData || state == HttpDiscard) && content_length < 0 && !chunked_body) {
            Notify(SN_Close, value);
            return;
        }
        Fail(c_errHttpEarlyClose);
        return;
    case SN_Error:
        // A reset before any answer is the peer dropping the connection,
        // like a close: the URL stream retries it once. Over TLS the same
        // drop under a write has the TLS layer's code.
        if (response == 0 && state <= HttpPrologue &&
            (value == static_cast<long>(errnoResult(ECONNRESET)) ||
             value == static_cast<long>(errnoResult(EPIPE)) || value == static_cast<long>(c_errNetTlsSendEnded))) {
            value = static_cast<long>(c_errHttpEarlyClose);
            error = c_errHttpEarlyClose;
        }
        state = HttpBad;
        Notify(event, value);
        return;
    default:
        Notify(event, value);
        return;
    }
}

void HTTPC::DrainRefused() {
    if (stream == nullptr || response == 0 || successStatus(response)) return;
    while (state >= HttpPrologue && state <= HttpHeaders && stream->Readable()) {
        if (!ReadHeader()) break;
    }
    // What has arrived, and the read that sees the body whole; read()
    // ends the body at its bound.
    char drop[8192];
    while (state == HttpDiscard && ((content_length >= 0 && content_read >= content_length) || stream->Readable())) {
        if (read(drop, sizeof drop) <= 0) break;
    }
}

void HTTPC::StartDropping() {
    m_dropSince = StreamRegistryC::Now();
    if (StreamRegistryC::Timeout() == 0) return;
    stream->SetParam(SR_UseTimeout, "False");
    StreamC::SetParam(SR_UseTimeout, "True");
}

BooleanT HTTPC::DroppedEnough() const {
    if (m_dropSince == 0 || (state != HttpData && state != HttpDiscard)) return false;
    const StreamTimeT limit = StreamRegistryC::Timeout();
    return content_read >= c_maxDrain || (limit != 0 && StreamRegistryC::Now() - m_dropSince >= limit);
}

void HTTPC::EndDropped() {
    if (TrcNetlib()) {
        StreamRegistryC::TraceOutput("HTTPC: body dropped after %lld bytes\n", static_cast<long long>(content_read));
    }
    state = HttpIdle;
    m_cut = true;
    StreamC::SetParam(SR_UseTimeout, "False");
    Notify(SN_Close, 0);
}

BooleanT HTTPC::Reuseable() {
    if (m_cut) return false;
    const char* value = Header(proxy ? H_ProxyConnection : H_Connection);
    if (proxy && value == nullptr && http11) value = Header(H_Connection);
    if (!SentEntity() || value == nullptr || strcasecmp(value, HTTPVal_Keep_Alive) != 0) return false;
    if (state != HttpIdle || stream == nullptr) return false;
    return !stream->Readable();
}
