// FDOutputStreamC: an OutputStreamC writing to a POSIX descriptor.
#pragma once

#include "common/file/OutputStreamC.h"
#include "common/file/StreamTypes.h"

// Failures are recorded in the calling thread's error buffer. One thread
// uses a stream at a time.
class FDOutputStreamC : public OutputStreamC {
public:
    // closeOnDestruction: the destructor closes a valid descriptor.
    FDOutputStreamC(NativeFileDescT fd, bool closeOnDestruction);
    ~FDOutputStreamC() override;
    FDOutputStreamC(const FDOutputStreamC&) = delete;
    FDOutputStreamC& operator=(const FDOutputStreamC&) = delete;

    // Closes a valid descriptor (it becomes -1); 0 when there is none.
    ErrorT close() override;
    // All n bytes, going on after short writes; a failure is returned
    // with the bytes before it left written.
    ErrorT write(const U8BitT* buf, FileXferT n) override;
    // fsync. A descriptor that cannot be synchronised (a pipe, socket or
    // terminal) has nothing to flush and answers 0, as does no descriptor.
    ErrorT flush() override;
    // ftruncate.
    ErrorT setLength(FileSizeT n) override;

    using OutputStreamC::write;

    NativeFileDescT descriptor() const { return m_Descriptor; }
    // Replaces the descriptor without closing the old one.
    void descriptor(NativeFileDescT fd) { m_Descriptor = fd; }

    NativeFileDescT m_Descriptor;  // -1 when none
    bool m_bCloseOnDestruction;
};
