// SeekableStreamC: a stream with a position, the base of the transfer
// library's file and memory streams.
#pragma once

#include "common/netlib/StreamC.h"

class SeekableStreamC : public StreamC {
public:
    explicit SeekableStreamC(StreamWatcherC* w) : StreamC(w) {}

    BooleanT Seekable() override { return true; }
    using StreamC::ContentLength;
    // The position of the end; the current position is kept.
    sxoff_t ContentLength() override;
    BooleanT Readable() override = 0;
    BooleanT Writable() override = 0;
    // whence 0: from the start, 1: from the current position, 2: from the
    // end. The new position.
    virtual sxoff_t Seek(sxoff_t offset, int whence) = 0;
};
