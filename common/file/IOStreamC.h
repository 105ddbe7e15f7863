// A stream that can be read, written and positioned.
#pragma once

#include "common/file/InputStreamC.h"
#include "common/file/OutputStreamC.h"

// The virtual operations follow the first base's table, after the
// destructors: close, read, length, canRead, canSeek, canWrite, position,
// seek; the second base's table keeps close, write, writeFrom, operator<<,
// flush and setLength.
class IOStreamC : public InputStreamC, public OutputStreamC {
public:
    ~IOStreamC() override {}
    ErrorT close() override { return 0; }
    FileXferT read(U8BitT* buf, FileXferT n) override = 0;
    FileSizeT length() override = 0;
    virtual bool canRead() = 0;
    virtual bool canSeek() = 0;
    virtual bool canWrite() = 0;
    // seek(0, FROM_CURRENT).
    virtual FileSizeT position();
    // The new position from the start, -1 on failure (recorded).
    virtual FileSizeT seek(FileSizeT offset, WhenceT whence) = 0;

    using InputStreamC::read;
    using OutputStreamC::write;
};
