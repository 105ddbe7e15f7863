// BufferedStreamC: a stream over another stream with an input buffer that
// hands out whole text lines (line mode) or any buffered bytes (data mode),
// and an output buffer that reaches the wrapped stream on flush(). It sits
// between every pooled connection and its protocol engine.
//
// Events of the wrapped stream arrive in Observe and go up filtered; what the
// wrapped stream should watch is asked through Watching: not SN_Read while
// data is ready (a response already in memory is handed out without another
// poll), SN_Write exactly while output is pending.
#pragma once

#include "common/netlib/StreamC.h"

class BufferedStreamC : public StreamC, public StreamWatcherC {
public:
    // Owns stream and becomes its watcher; both buffers get 2 * size bytes.
    BufferedStreamC(StreamC* stream, int size, StreamWatcherC* watcher);
    ~BufferedStreamC() override;

    sxoff_t read(char* dst, sxoff_t n) override;
    sxoff_t write(const char* src, sxoff_t n) override;
    void flush() override;
    BooleanT Readable() override;
    BooleanT Writable() override;
    int PollOrFd(StrNotifyT interest) override;
    // SR_Transparent "True" (any case): data mode; other values: line mode.
    // Every parameter then goes to the wrapped stream, whose answer counts.
    BooleanT SetParam(StreamReportT which, const char* value) override;
    const char* Parameter(StreamReportT which, int index) override;
    void SetActive(BooleanT on) override;
    BooleanT ContentLength(sxoff_t length) override;
    sxoff_t ContentLength() override;

    void Observe(EventStreamC* source, StrNotifyT event, long value) override;
    StrNotifyT Watching(EventStreamC* source) override;

    sxoff_t BufferCount() const { return end_p - start_p; }
    sxoff_t OutCount() const { return outend_p - outstart_p; }
    sxoff_t ReadCount() const { return (data_mode ? end_p : lineend_p) - start_p; }
    BooleanT NeedRead() const { return ReadCount() == 0; }
    BooleanT NeedWrite() const { return OutCount() > 0; }
    StreamC* Wrapped() const { return stream; }

    StreamC* stream;
    char* buf;
    sxoff_t size;
    char* start_p;
    char* end_p;
    char* lineend_p;
    BooleanT eof;
    BooleanT data_mode;
    sxoff_t outsize;
    char* outbuf;
    char* outstart_p;
    char* outend_p;

private:
    // Just past the first line feed at or after from; end_p for a long line
    // (at least half the buffer); start_p when no line is complete.
    char* NextEol(char* from) const;
    void Allocate(sxoff_t n);
    void MoveToFront();
    BooleanT HalfOutFree() const { return OutCount() + outsize / 2 <= outsize; }
    void Extend(sxoff_t got);
};
