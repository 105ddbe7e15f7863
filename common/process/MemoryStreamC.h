// MemoryStreamC: an IOStreamC over bytes in memory.
#pragma once

#include <cstddef>

#include "common/file/IOStreamC.h"
#include "common/file/StreamTypes.h"

// Three kinds: a buffer of its own that grows as it is written, a
// read-only view of caller bytes, and a caller buffer that may be written
// and, when resizable, grown. A resizable caller buffer is used until the
// first growth; from then on the stream owns a copy and leaves the
// caller's bytes alone. The position may lie beyond the data after a seek;
// a write there fills the gap with zeros.
//
// Failures are recorded in the calling thread's error buffer and returned,
// or signalled by -1 where a count or position is returned. One thread
// uses a stream at a time.
class MemoryStreamC : public IOStreamC {
public:
    // An owned buffer of size bytes with no data; writable and resizable.
    explicit MemoryStreamC(size_t size);
    // A read-only view of length caller bytes, which must outlive the stream.
    MemoryStreamC(const U8BitT* bytes, size_t length);
    // A view of a caller buffer whose length bytes are all data.
    MemoryStreamC(U8BitT* bytes, size_t length, bool canWrite, bool canResize);
    ~MemoryStreamC() override;
    MemoryStreamC(const MemoryStreamC&) = delete;
    MemoryStreamC& operator=(const MemoryStreamC&) = delete;

    // Frees an owned buffer; every later access fails. Returns 0.
    ErrorT close() override;
    FileXferT read(U8BitT* buf, FileXferT maxBytes) override;
    // The data length, -1 after close.
    FileSizeT length() override;
    bool canRead() override;
    bool canSeek() override;
    bool canWrite() override;
    FileSizeT seek(FileSizeT offset, WhenceT whence) override;
    ErrorT setLength(FileSizeT length) override;
    ErrorT flush() override { return 0; }
    ErrorT write(const U8BitT* buf, FileXferT bytes) override;

    using IOStreamC::read;
    using IOStreamC::write;

    // The bytes and, through length (may be null), the data length; the
    // stream keeps them. Null after close.
    U8BitT* getBuffer(size_t* length);

    // Changes the data length. naturalGrowth: a buffer that has to grow
    // gets half as much again plus one byte, else exactly the length;
    // without it an owned buffer over 1024 bytes that would be more than
    // half empty is shrunk. New data bytes are zero.
    ErrorT internalSetLength(FileSizeT newLength, bool naturalGrowth);

    U8BitT* buffer;  // null after close
    size_t bufferLength;
    size_t streamLength;  // never above bufferLength
    FileSizeT currentPosition;
    bool ownBuffer;
    bool canWriteToBuffer;
    bool canResizeBuffer;

private:
    // internalSetLength, zeroing new data bytes only below zeroEnd.
    ErrorT resize(FileSizeT newLength, bool naturalGrowth, FileSizeT zeroEnd);
    // Moves the data into a new owned buffer of size bytes; false (failure
    // recorded) when it cannot be allocated.
    bool reallocate(size_t size);
};
