// The abstract source of bytes that readers everywhere are written against.
#pragma once

#include "common/error/api/ErrorTypes.h"
#include "common/file/StreamTypes.h"
#include "common/string/api/BasicTypes.h"

// Slot order after the two destructor slots: close, read, length.
class InputStreamC {
public:
    virtual ~InputStreamC() {}
    // Releases the source; the base answers 0.
    virtual ErrorT close() { return 0; }
    // Up to n bytes: the count, 0 at the end, -1 on failure (recorded).
    virtual FileXferT read(U8BitT* buf, FileXferT n) = 0;
    // The total length of the source, -1 when unknown.
    virtual FileSizeT length() = 0;

    FileXferT read(char* buf, FileXferT n) { return read(reinterpret_cast<U8BitT*>(buf), n); }
};
