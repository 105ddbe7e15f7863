// FileStreamC: the IOStreamC over a file descriptor.
#pragma once

#include "common/file/FileNameC.h"
#include "common/file/IOStreamC.h"
#include "common/file/StreamTypes.h"

// The stream owns its descriptor: close() and the destructor close it.
// Every failure is recorded in the calling thread's error buffer; a failed
// system call as 0xE0000000 | (errno & 0xFFFF) with the system's text.
// One thread uses a stream at a time.
class FileStreamC : public IOStreamC {
public:
    // A new stream (the caller deletes it), or null with the failure
    // recorded: the system error first, then 0xE0CB0010.
    //
    // The descriptor is close-on-exec. SHARE_NONE and SHARE_READ place an
    // exclusive or shared lock over the whole file; the locks are advisory
    // (they keep out other openers that lock, as every opener through this
    // class does unless it asks for SHARE_WRITE or SHARE_READWRITE). They
    // belong to the stream's own open file, not to the process: two
    // streams on one file exclude each other even within one process, so
    // a process must not wait (wait_for_lock) for a lock it holds itself,
    // and closing one stream leaves the other's lock in place. Without
    // wait_for_lock a lock held elsewhere fails at once, as EAGAIN.
    // FMODE_CREATE and FMODE_TRUNCATE with SHARE_NONE or SHARE_READ empty
    // the file only once the lock is held.
    static IOStreamC* openFile(const FileNameC& name, FileOpenModeT mode, FileAccessT access,
                               FileShareT sharing, bool wait_for_lock);

    // Wraps an open descriptor; sharing is not kept.
    FileStreamC(NativeFileDescT fd, FileOpenModeT mode, FileAccessT access, FileShareT sharing);
    ~FileStreamC() override;
    FileStreamC(const FileStreamC&) = delete;
    FileStreamC& operator=(const FileStreamC&) = delete;

    // 0 when already closed; else the result of closing the descriptor.
    ErrorT close() override;
    // One read of up to n bytes (repeated while a signal interrupts it).
    FileXferT read(U8BitT* buf, FileXferT n) override;
    // fstat's size, -1 for a closed stream or a failure.
    FileSizeT length() override;
    bool canRead() override;
    bool canSeek() override;
    bool canWrite() override;
    FileSizeT seek(FileSizeT offset, WhenceT whence) override;
    // All n bytes; a short write goes on with the rest.
    ErrorT write(const U8BitT* buf, FileXferT n) override;
    // fsync: the data reaches the disk. 0 for a stream that cannot write.
    ErrorT flush() override;
    // ftruncate; the stream must be able to write and seek.
    ErrorT setLength(FileSizeT n) override;

    using IOStreamC::read;
    using IOStreamC::write;

    static bool NativeDescIsValid(NativeFileDescT fd) { return fd >= 0; }
    static NativeFileDescT InvalidNativeDesc() { return -1; }
    static NativeFileDescT NativeStdIn() { return 0; }
    static NativeFileDescT NativeStdOut() { return 1; }
    static NativeFileDescT NativeStdErr() { return 2; }
    // close; the descriptor is released even when a signal interrupts the
    // call, so the call is never repeated.
    static ErrorT CloseNativeDesc(NativeFileDescT fd);
    // Clears (inherit) or sets the descriptor's close-on-exec flag.
    static ErrorT InheritNativeDesc(NativeFileDescT fd, bool inherit);
    // fstat's size; -1 for an invalid descriptor (c_errStreamLength recorded)
    // or a failed fstat (recorded).
    static FileSizeT NativeDescLength(NativeFileDescT fd);
    // All n bytes to a valid descriptor, repeated after a short or interrupted
    // write; a write that moves nothing fails as EIO. 0 or the failure recorded.
    static ErrorT WriteNativeDesc(NativeFileDescT fd, const U8BitT* buf, FileXferT n);

    NativeFileDescT fileHandle;  // -1 once closed
    const FileOpenModeT mode;
    const FileAccessT access;
};
