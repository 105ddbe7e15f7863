// FileC: a stream over a local file descriptor; the data stream of local
// copies. A file never offers a descriptor to the poll loop: it is always
// ready, and each pass moves one piece.
#pragma once

#include <sys/types.h>

#include "common/netlib/NetParamC.h"
#include "common/netlib/SeekableStreamC.h"

class FileC : public SeekableStreamC {
public:
    // create_mode 0: read-only; otherwise write-only, created with that mode
    // (the sticky bit cleared), truncated when trunc. "-" is standard
    // input. A credential of the parameters' NTLMShare authoriser, when one
    // is handed out, is worn while opening. A failed open leaves the error
    // set; a null path opens nothing. Registered with the stream registry.
    FileC(const char* path, mode_t create_mode, BooleanT trunc, NetParamC* param);
    ~FileC() override;

    BooleanT Readable() override;
    BooleanT Writable() override;
    int PollOrFd(StrNotifyT interest) override;
    // One read; a failure records the system error, 0 notifies SN_Close.
    sxoff_t read(char* buf, sxoff_t n) override;
    // One write; fewer bytes than n records the system error.
    sxoff_t write(const char* buf, sxoff_t n) override;
    sxoff_t Seek(sxoff_t offset, int whence) override;
    using SeekableStreamC::ContentLength;
    BooleanT ContentLength(sxoff_t) override { return true; }
    // Flushes a written file to disk and closes it; failures reach the
    // watcher as SN_Error.
    void AtDestroy() override;

    int fd;
    int flags;
    NetParamC* param;

private:
    void Open(const char* path, mode_t mode);
    BooleanT owns_fd;  // standard input is not closed
};
