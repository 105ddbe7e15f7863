// The abstract sink of bytes: what child output, writers and copies go to.
#pragma once

#include "common/error/api/ErrorTypes.h"
#include "common/file/InputStreamC.h"
#include "common/file/StreamTypes.h"
#include "common/string/api/BasicTypes.h"

// Slot order after the two destructor slots: close, write, writeFrom,
// operator<<, flush, setLength.
class OutputStreamC {
public:
    virtual ~OutputStreamC() {}
    // The base answers 0.
    virtual ErrorT close() { return 0; }
    // Writes all n bytes; 0 or the failure recorded.
    virtual ErrorT write(const U8BitT* buf, FileXferT n) = 0;
    // Copies up to n bytes (n <= 0: all) from in, in chunks of at most 1024
    // bytes, until in reports its end. A failing write records 0xE0CB0015
    // and returns it; a failing read returns the code in recorded.
    virtual ErrorT writeFrom(InputStreamC& in, FileXferT n);
    // writeFrom(in, 0), its result dropped.
    virtual OutputStreamC& operator<<(InputStreamC& in);
    virtual ErrorT flush() = 0;
    virtual ErrorT setLength(FileSizeT n) = 0;

    ErrorT write(const char* buf, FileXferT n) {
        return write(reinterpret_cast<const U8BitT*>(buf), n);
    }
};
