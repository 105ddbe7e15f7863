// StreamC: a stream of bytes with readiness flags that the poll loop sets
// and completed receives and sends clear; the base of sockets and of the
// transfer library's streams.
#pragma once

#include <cstddef>

#include "common/netlib/EventStreamC.h"

class StreamC : public EventStreamC {
public:
    explicit StreamC(StreamWatcherC* w);
    ~StreamC() override;

    void SetReadable() override { readable = true; }
    void SetWritable() override { writable = true; }

    // Bytes read, 0 at end of data, negative on failure.
    virtual sxoff_t read(char* buf, sxoff_t len) = 0;
    // Bytes written, negative on failure.
    virtual sxoff_t write(const char* buf, sxoff_t len) = 0;
    virtual BooleanT Seekable() { return false; }
    virtual void flush() {}
    virtual BooleanT Readable() = 0;
    virtual BooleanT Writable() = 0;
    // Sets the expected length; false: not supported.
    virtual BooleanT ContentLength(sxoff_t) { return false; }
    // The content's length; -1: unknown.
    virtual sxoff_t ContentLength() { return -1; }

    // Reads exactly bytes bytes; false at end of data or on failure.
    BooleanT bread(char* buf, sxoff_t bytes);
    // Reads one line of at most bytes - 1 bytes, newline included, and
    // always terminates it with a NUL. The count read; a full buffer without
    // a newline means the line goes on. 0 at end of data (an unfinished
    // line is dropped), -1 on failure or when bytes is below 2.
    sxoff_t readline(char* buf, sxoff_t bytes);
    // Big-endian values; 0 and 0xE050000A recorded (unless an error is
    // already recorded) when the value could not be read whole.
    long read32();
    short read16();
    BooleanT write32(long value);
    BooleanT write16(short value);
    // Formats with the common formatter and writes the text in the system
    // encoding; 1 when all of it was written, else 0.
    int print(const char* fmt, ...);

    // A hex dump of len bytes, 16 a line, in one buffer shared by all callers
    // (valid until the next call).
    static char* dumpBlock(const char* data, size_t len);

    BooleanT readable;
    BooleanT writable;
};
