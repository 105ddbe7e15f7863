// FDInputStreamC: an InputStreamC reading from a POSIX descriptor.
#pragma once

#include "common/file/InputStreamC.h"
#include "common/file/StreamTypes.h"

// Failures are recorded in the calling thread's error buffer. One thread
// uses a stream at a time.
class FDInputStreamC : public InputStreamC {
public:
    // closeOnDestruction: the destructor closes a valid descriptor.
    FDInputStreamC(NativeFileDescT fd, bool closeOnDestruction);
    ~FDInputStreamC() override;
    FDInputStreamC(const FDInputStreamC&) = delete;
    FDInputStreamC& operator=(const FDInputStreamC&) = delete;

    // Closes a valid descriptor (it becomes -1); 0 when there is none.
    ErrorT close() override;
    // One read call: the count, 0 at the end, -1 on failure (an
    // interrupted call is a failure, not retried).
    FileXferT read(U8BitT* buf, FileXferT n) override;
    // fstat's size; -1 for no descriptor or a failure.
    FileSizeT length() override;

    using InputStreamC::read;

    NativeFileDescT descriptor() const { return m_Descriptor; }
    // Replaces the descriptor without closing the old one.
    void descriptor(NativeFileDescT fd) { m_Descriptor = fd; }

    NativeFileDescT m_Descriptor;  // -1 when none
    bool m_bCloseOnDestruction;
};
