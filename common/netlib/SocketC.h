// SocketC: a registry stream that owns an operating-system socket. Reads
// and writes follow the poll loop: the watcher asks for SN_Read or SN_Write,
// the pass sets the flag and notifies, the watcher reads or writes.
#pragma once

#include <signal.h>

#include <cstddef>

#include "common/netlib/StreamC.h"

// Registered with the stream registry from construction to destruction.
// Connecting, listening and accepting are left to derived classes.
class SocketC : public StreamC {
public:
    // a_fd may be -1 (no socket yet); the socket owns it from now on.
    SocketC(StreamWatcherC* w, int a_fd);
    ~SocketC() override;

    // The descriptor; -2 with 0xE0500013 recorded when the socket has been
    // idle beyond the registry's time-out.
    int PollOrFd(StrNotifyT interest) override;
    // One receive. 0 (the peer closed) notifies SN_Close; a failure SN_Error.
    sxoff_t read(char* buf, sxoff_t bytes) override;
    // Sends all bytes, waiting for the socket to take more after a partial
    // send; bytes, or -1 with SN_Error for any failure (a peer that closed
    // or reset the connection, EPIPE, included).
    sxoff_t write(const char* buf, sxoff_t bytes) override;
    // The flag, or an immediate check that sets it.
    BooleanT Readable() override;
    BooleanT Writable() override;
    // Closes the descriptor; the close() result, -1 when there was none.
    virtual int close();

    // Records e, or the operating-system code of errno when e is 0.
    void NetError(ErrorT e);
    // recv and send retried after EINTR, traced, recording activity and
    // clearing the readiness flag. send never raises SIGPIPE.
    int Receive(int _fd, char* buf, int bytes, int flags);
    int Send(int _fd, const char* buf, int bytes, int flags);
    // A new close-on-exec socket with 262144-byte buffers, or -1; not stored in fd.
    int ssocket(int family, int type, int proto);
    // Non-blocking mode when block is false; the ioctl result.
    int SetBlocking(BooleanT block);

    // 0xE0000000 | (errno & 0xFFFF), or 0 when errno is 0.
    static ErrorT LastError();
    // SIGPIPE is ignored from the first catch to the last restore.
    static void CatchSigPipe();
    static void RestoreSigPipe();

    int fd;
    BooleanT sigpipe_caught;  // this socket counts in catch_count

    static size_t catch_count;
    static struct sigaction old_catcher;

protected:
    typedef int (*SendFnT)(SocketC* socket, const char* buf, int bytes);
    // The write loop shared by the socket kinds; send is one attempt.
    sxoff_t WriteAll(const char* buf, sxoff_t bytes, SendFnT send);
    // "Received"/"Sent" data traces, credentials masked.
    static void TraceData(BooleanT sent, const char* buf, int n);
};
