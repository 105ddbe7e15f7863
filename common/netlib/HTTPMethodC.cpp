#include "common/netlib/HTTPMethodC.h"

#include <strings.h>

#include <cctype>
#include <cerrno>
#include <cstring>

#include "common/netlib/HTTPC.h"
#include "common/netlib/HTTPTarget.h"
#include "common/netlib/HTTPTrace.h"
#include "common/netlib/NetTrace.h"
#include "common/netlib/PersistentConnectionPoolC.h"
#include "common/netlib/StreamRegistryC.h"

HTTPMethodC::HTTPMethodC(HTTPC* http, const char* a_method, const char* a_hostport,
                         const char* a_url, StreamWatcherC* w, sxoff_t content_length,
                         const char* content_type)
    : StreamC(w),
      method(a_method != nullptr ? a_method : ""),
      hostport(a_hostport != nullptr ? a_hostport : ""),
      has_hostport(a_hostport != nullptr),
      url(a_url != nullptr ? a_url : ""),
      stream(http) {
    if (stream == nullptr) return;
    stream->SetWatcher(this);
    if (content_length != -1) stream->ContentLength(content_length);
    if (content_type != nullptr) stream->SetParam(SR_ContentType, content_type);
    if (has_hostport) {
        const std::string host = hostport.substr(0, hostport.find(':'));
        stream->SetParam(SR_Host, host.c_str());
    }
    if (TrcNetlibDetailHTTPGet()) {
        StreamRegistryC::TraceOutput("HTTPMethodC(%s) @ %p\n", method.c_str(), static_cast<void*>(this));
    }
}

HTTPMethodC::~HTTPMethodC() { NotifyDestroy(); }

void HTTPMethodC::AtDestroy() {
    if (stream == nullptr) return;
    HTTPC* http = stream;
    stream = nullptr;
    http->SetWatcher(nullptr);
    http->DrainRefused();
    HTTPC::PersistentConnections()->DoneStream(http);
    // A connection that cannot take another request goes at once.
    if (!http->Reuseable()) http->Destroy();
}

int HTTPMethodC::NumParamValues(StreamReportT which) {
    return stream != nullptr ? stream->NumParamValues(which) : 1;
}

const char* HTTPMethodC::Parameter(StreamReportT which, int index) {
    return stream != nullptr ? stream->Parameter(which, index) : nullptr;
}

BooleanT HTTPMethodC::SetParam(StreamReportT which, const char* value) {
    return stream != nullptr ? stream->SetParam(which, value) : StreamC::SetParam(which, value);
}

sxoff_t HTTPMethodC::read(char* buf, sxoff_t n) { return stream != nullptr ? stream->read(buf, n) : -1; }
sxoff_t HTTPMethodC::write(const char* buf, sxoff_t n) {
    return stream != nullptr ? stream->write(buf, n) : -1;
}
BooleanT HTTPMethodC::Readable() { return stream != nullptr && stream->Readable(); }
BooleanT HTTPMethodC::Writable() { return stream != nullptr && stream->Writable(); }
BooleanT HTTPMethodC::ContentLength(sxoff_t n) { return stream != nullptr && stream->ContentLength(n); }
sxoff_t HTTPMethodC::ContentLength() { return stream != nullptr ? stream->ContentLength() : -1; }

StrNotifyT HTTPMethodC::Watching(EventStreamC*) {
    const int m = watcher != nullptr ? watcher->Watching(this) : 0;
    return static_cast<StrNotifyT>(m | SN_Report);
}

void HTTPMethodC::Observe(EventStreamC*, StrNotifyT event, long value) {
    if (TrcNetlibDetailHTTPGet()) {
        StreamRegistryC::TraceOutput("HTTPMethodC %p->Notify(%x, %ld)\n", static_cast<void*>(this),
                                     static_cast<unsigned>(event), value);
    }
    if (event == SN_Report && value == SR_AboutToRequest) {
        if (!SendRequest() && stream != nullptr) stream->state = HttpBad;
        return;
    }
    Notify(event, value);
}

BooleanT HTTPMethodC::WriteHeader(const char* name, const char* value) {
    if (strpbrk(value, "\r\n") != nullptr) {
        if (stream != nullptr) stream->Error(c_errHttpProtocol);
        return false;
    }
    const std::string line = std::string(name) + ": " + value + "\r\n";
    return stream->write(line.data(), static_cast<sxoff_t>(line.size())) ==
           static_cast<sxoff_t>(line.size());
}

BooleanT HTTPMethodC::SendRequest() {
    if (stream == nullptr) return false;
    if (strpbrk(Method(), "\r\n ") != nullptr) {
        stream->Error(c_errHttpProtocol);
        return false;
    }
    std::string target;
    if (!HttpWireTarget(url, target)) {
        if (TrcNetlib()) StreamRegistryC::TraceOutput("HTTPMethodC: a control byte in the request target\n");
        stream->Error(c_errHttpTargetControl);
        return false;
    }
    const std::string line = std::string(Method()) + " " + target + " HTTP/1.0\r\n";
    if (stream->write(line.data(), static_cast<sxoff_t>(line.size())) != static_cast<sxoff_t>(line.size())) {
        return false;
    }
    return !has_hostport || WriteHeader("Host", hostport.c_str());
}

HTTPGetC::HTTPGetC(HTTPC* http, const char* a_hostport, const char* a_url, StreamWatcherC* w)
    : HTTPMethodC(http, "GET", a_hostport, a_url, w, -1, nullptr),
      restart(0),
      inrange(false),
      currRangeLength(0),
      rangeBytesRead(0),
      has_if_mod_since(false),
      parts_ended(false),
      end_reported(false) {}

BooleanT HTTPGetC::SetParam(StreamReportT which, const char* value) {
    if (which == SR_Tail) {
        restart = value != nullptr ? *reinterpret_cast<const ByteRangeLenT*>(value) : 0;
        return true;
    }
    if (which == SR_LastModified) {
        has_if_mod_since = value != nullptr;
        if_mod_since = value != nullptr ? value : "";
        return true;
    }
    return HTTPMethodC::SetParam(which, value);
}

int HTTPGetC::NumParamValues(StreamReportT which) {
    return which == SR_Tail ? 1 : HTTPMethodC::NumParamValues(which);
}

const char* HTTPGetC::Parameter(StreamReportT which, int index) {
    if (which == SR_Tail) return reinterpret_cast<const char*>(&restart);
    return HTTPMethodC::Parameter(which, index);
}

sxoff_t HTTPGetC::write(const char*, sxoff_t) {
    Error(c_errHttpNoBody);
    return -1;
}

size_t HTTPGetC::RangesListed(size_t count) { return count > 10 ? 10 : count; }

BooleanT HTTPGetC::SendRequest() {
    if (!HTTPMethodC::SendRequest()) return false;
    ByteRangesI* ranges = stream->Ranges();
    std::string h;
    if (ranges != nullptr && ranges->Count() > 0) {
        h = "Range: bytes=";
        const size_t n = RangesListed(ranges->Count());
        for (size_t i = 0; i < n; ++i) {
            ByteRangeLenT start = 0, length = 0;
            if (ranges->Get(i, start, length) != 0 || length == 0) continue;
            if (h.back() != '=') h += ',';
            h += std::to_string(start) + "-" + std::to_string(start + length - 1);
        }
        if (h.back() == '=') h.clear();  // no usable range: the whole resource
        else h += "\r\n";
    } else if (restart != 0) {
        h = "Range: bytes=" + std::to_string(restart) + "-\r\n";
    }
    if (!h.empty() && stream->write(h.data(), static_cast<sxoff_t>(h.size())) != static_cast<sxoff_t>(h.size())) {
        return false;
    }
    return !has_if_mod_since || WriteHeader("If-Modified-Since", if_mod_since.c_str());
}

BooleanT HTTPGetC::SetRange(const char* text) {
    const char* p = text != nullptr ? text : "";
    while (isspace(static_cast<unsigned char>(*p))) ++p;
    if (TrcNetlib()) StreamRegistryC::TraceOutput("RANGE HEADER : %s\n", p);
    if (strncasecmp(p, "bytes ", 6) != 0) return false;
    p += 6;
    while (isspace(static_cast<unsigned char>(*p))) ++p;
    if (!isdigit(static_cast<unsigned char>(*p))) return false;
    char* end = nullptr;
    errno = 0;
    const unsigned long long first = strtoull(p, &end, 10);
    if (errno != 0) return false;
    p = end;
    while (isspace(static_cast<unsigned char>(*p))) ++p;
    if (*p++ != '-') return false;
    while (isspace(static_cast<unsigned char>(*p))) ++p;
    if (!isdigit(static_cast<unsigned char>(*p))) return false;
    const unsigned long long last = strtoull(p, &end, 10);
    if (errno != 0 || last < first || last - first + 1 == 0) return false;
    restart = first;
    currRangeLength = last - first + 1;
    if (TrcNetlib()) {
        StreamRegistryC::TraceOutput("range start:%d, length: %d\n", static_cast<int>(restart),
                                     static_cast<int>(currRangeLength));
    }
    return true;
}

BooleanT HTTPGetC::MultiRange() {
    return stream != nullptr && stream->Response() == 206 && stream->Ranges() != nullptr;
}

BooleanT HTTPGetC::NextRange() {
    char line[512];
    const sxoff_t r = stream->read(line, sizeof line - 1);
    if (r <= 0) return false;
    part_line.append(line, static_cast<size_t>(r));
    if (part_line.back() != '\n' && part_line.size() < 8192) return true;
    std::string text;
    text.swap(part_line);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    if (text.empty()) {
        if (currRangeLength == 0) return true;
        stream->SetParam(SR_Transparent, "True");
        inrange = true;
        rangeBytesRead = 0;
        Notify(SN_Report, SR_Tail);
        return true;
    }
    // "--boundary--" closes the last part: the rest is epilogue.
    if (text.size() >= 4 && text.compare(0, 2, "--") == 0 && text.compare(text.size() - 2, 2, "--") == 0) {
        parts_ended = true;
        stream->SetParam(SR_Transparent, "True");
        FinishParts();
        return false;
    }
    if (strncasecmp(text.c_str(), "Content-Range", 13) == 0 && text[13] == ':') {
        currRangeLength = 0;
        if (!SetRange(text.c_str() + 14)) currRangeLength = 0;
    }
    return true;
}

void HTTPGetC::FinishParts() {
    char drop[4096];
    while (stream != nullptr && stream->state == HttpData && !end_reported) {
        if (stream->content_length < 0) {
            // Nothing tells where an epilogue of unknown length ends: the
            // connection is not reused, and the transfer ends here.
            stream->state = HttpBad;
            break;
        }
        // At the announced length the connection reports the end itself.
        if (stream->read(drop, sizeof drop) <= 0) break;
    }
    if (stream != nullptr && stream->state == HttpBad && !end_reported) {
        end_reported = true;
        Notify(SN_Close, 0);
    }
}

sxoff_t HTTPGetC::read(char* buf, sxoff_t n) {
    if (!MultiRange()) return HTTPMethodC::read(buf, n);
    if (parts_ended) return 0;
    if (!inrange) return 0;
    const ByteRangeLenT left = currRangeLength - rangeBytesRead;
    if (static_cast<ByteRangeLenT>(n) > left) n = static_cast<sxoff_t>(left);
    const sxoff_t r = HTTPMethodC::read(buf, n);
    if (r > 0) rangeBytesRead += static_cast<ByteRangeLenT>(r);
    if (rangeBytesRead >= currRangeLength) {
        inrange = false;
        rangeBytesRead = 0;
        currRangeLength = 0;
        stream->SetParam(SR_Transparent, "False");
    }
    return r;
}

BooleanT HTTPGetC::Readable() {
    if (MultiRange() && !inrange) return false;
    return HTTPMethodC::Readable();
}

StrNotifyT HTTPGetC::Watching(EventStreamC* s) {
    return static_cast<StrNotifyT>(HTTPMethodC::Watching(s) | SN_Connect);
}

void HTTPGetC::Observe(EventStreamC* s, StrNotifyT event, long value) {
    if (event == SN_Connect && value == 206 && stream != nullptr && stream->Ranges() != nullptr) {
        stream->SetParam(SR_Transparent, "False");
    } else if (event == SN_Report && value == SR_Tail && MultiRange()) {
        inrange = true;
        stream->SetParam(SR_Transparent, "True");
        ByteRangeLenT start = 0, length = 0;
        if (!SetRange(stream->Header(12)) && stream->Ranges()->Get(0, start, length) == 0) {
            restart = start;
            currRangeLength = length;
        }
    } else if (event == SN_Read && MultiRange() && parts_ended) {
        FinishParts();
        return;
    } else if (event == SN_Read && MultiRange() && !inrange) {
        while (!inrange && !parts_ended && stream != nullptr && stream->state == HttpData && stream->Readable()) {
            if (!NextRange()) break;
        }
        if (!inrange) return;
    } else if (event == SN_Close && MultiRange()) {
        if (end_reported) return;
        end_reported = true;
    }
    HTTPMethodC::Observe(s, event, value);
}

HTTPPutC::HTTPPutC(HTTPC* http, const char* a_method, const char* a_hostport, const char* a_url,
                   sxoff_t content_length, const char* content_type, StreamWatcherC* w)
    : HTTPMethodC(http, a_method, a_hostport, a_url, w, content_length, nullptr),
      put_content_type(content_type != nullptr ? content_type : ""),
      has_type(content_type != nullptr),
      has_encoding(false) {}

BooleanT HTTPPutC::SetParam(StreamReportT which, const char* value) {
    if (which == SR_ContentType || which == SR_ContentEncoding) {
        std::string& text = which == SR_ContentType ? put_content_type : put_content_encoding;
        BooleanT& has = which == SR_ContentType ? has_type : has_encoding;
        has = value != nullptr;
        text = value != nullptr ? value : "";
        return true;
    }
    return StreamC::SetParam(which, value);
}

BooleanT HTTPPutC::SendRequest() {
    if (!HTTPMethodC::SendRequest()) return false;
    if (has_type && !WriteHeader("Content-Type", put_content_type.c_str())) return false;
    return !has_encoding || WriteHeader("Content-Encoding", put_content_encoding.c_str());
}
