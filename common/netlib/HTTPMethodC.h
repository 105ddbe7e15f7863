// HTTPMethodC: the stream through which one HTTP request is made on a
// pooled connection: it writes the request line and its own headers, passes
// reads, writes and events, and gives the connection back to the pool at
// its end. HTTPGetC adds ranges, restarts and conditional requests with
// multi-part range responses; HTTPPutC adds Content-Type and
// Content-Encoding for methods with a body.
#pragma once

#include <string>

#include "common/netlib/ByteRangesI.h"
#include "common/netlib/StreamC.h"

class HTTPC;

constexpr ErrorT c_errHttpNoBody = 0xE0500007;  // written to a stream that takes no body

// Slot order of the own operations after StreamC's: Method, SendRequest.
class HTTPMethodC : public StreamC, public StreamWatcherC {
public:
    // Becomes the connection's watcher; a length other than -1 and a content
    // type go to the connection; the host of hostport goes down as SR_Host.
    HTTPMethodC(HTTPC* http, const char* method, const char* hostport, const char* url,
                StreamWatcherC* watcher, sxoff_t content_length, const char* content_type);
    ~HTTPMethodC() override;

    int NumParamValues(StreamReportT which) override;
    const char* Parameter(StreamReportT which, int index) override;
    void AtDestroy() override;
    sxoff_t read(char* buf, sxoff_t n) override;
    sxoff_t write(const char* buf, sxoff_t n) override;
    BooleanT Readable() override;
    BooleanT Writable() override;
    BooleanT ContentLength(sxoff_t n) override;
    sxoff_t ContentLength() override;
    void Observe(EventStreamC* source, StrNotifyT event, long value) override;
    StrNotifyT Watching(EventStreamC* source) override;
    virtual const char* Method() { return method.c_str(); }
    // Writes the request line and Host; false when a value would split it.
    virtual BooleanT SendRequest();

    void SetMethod(const char* m) { method = m != nullptr ? m : ""; }
    BooleanT SetParam(StreamReportT which, const char* value) override;
    HTTPC* Connection() const { return stream; }

    std::string method;
    std::string hostport;
    BooleanT has_hostport;
    std::string url;
    HTTPC* stream;

protected:
    // Writes "name: value\r\n"; false (and the request refused) for a
    // value holding CR or LF.
    BooleanT WriteHeader(const char* name, const char* value);
};

class HTTPGetC : public HTTPMethodC {
public:
    HTTPGetC(HTTPC* http, const char* hostport, const char* url, StreamWatcherC* watcher);

    // SR_Tail: value points to a 64-bit restart offset; SR_LastModified:
    // the If-Modified-Since text.
    BooleanT SetParam(StreamReportT which, const char* value) override;
    int NumParamValues(StreamReportT which) override;
    const char* Parameter(StreamReportT which, int index) override;
    sxoff_t read(char* buf, sxoff_t n) override;
    // Records 0xE0500007.
    sxoff_t write(const char* buf, sxoff_t n) override;
    BooleanT Readable() override;
    void Observe(EventStreamC* source, StrNotifyT event, long value) override;
    StrNotifyT Watching(EventStreamC* source) override;
    BooleanT SendRequest() override;

    // "bytes first-last[/total]" into restart and currRangeLength.
    BooleanT SetRange(const char* text);
    // The number of ranges a list of count asks for.
    static size_t RangesListed(size_t count);

    ByteRangeLenT restart;
    BooleanT inrange;
    ByteRangeLenT currRangeLength;
    ByteRangeLenT rangeBytesRead;
    std::string if_mod_since;
    BooleanT has_if_mod_since;

private:
    BooleanT MultiRange();
    // Reads one line between parts; false when nothing could be read.
    BooleanT NextRange();
    // After the closing boundary: reads what is left of the body so the
    // connection reaches its end (and can be reused), and reports the end
    // once; a body of unknown length ends here.
    void FinishParts();
    std::string part_line;
    BooleanT parts_ended;
    BooleanT end_reported;
};

class HTTPPutC : public HTTPMethodC {
public:
    HTTPPutC(HTTPC* http, const char* method, const char* hostport, const char* url,
             sxoff_t content_length, const char* content_type, StreamWatcherC* watcher);

    // SR_ContentType and SR_ContentEncoding replace the stored texts.
    BooleanT SetParam(StreamReportT which, const char* value) override;
    BooleanT SendRequest() override;

    std::string put_content_type;
    BooleanT has_type;
    std::string put_content_encoding;
    BooleanT has_encoding;
};
