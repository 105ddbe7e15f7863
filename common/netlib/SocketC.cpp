#include "common/netlib/SocketC.h"

#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <string>

#include "common/netlib/NetTrace.h"
#include "common/netlib/NetTraceMask.h"
#include "common/netlib/StreamRegistryC.h"

size_t SocketC::catch_count = 0;
struct sigaction SocketC::old_catcher;

namespace {

constexpr int c_socketBuffer = 0x40000;

int clampCount(sxoff_t bytes) { return bytes > INT_MAX ? INT_MAX : static_cast<int>(bytes); }

void traceCall(TraceClassC& cls, const char* fmt, int fd, int bytes) {
    if (cls()) StreamRegistryC::TraceOutput(fmt, fd, bytes);
}

void traceResult(TraceClassC& cls, const char* fmt, int fd, int bytes, int r) {
    if (cls()) StreamRegistryC::TraceOutput(fmt, fd, bytes, r);
}

int sendOnce(SocketC* s, const char* buf, int bytes) { return s->Send(s->fd, buf, bytes, 0); }

}  // namespace

SocketC::SocketC(StreamWatcherC* w, int a_fd) : StreamC(w), fd(a_fd), sigpipe_caught(false) {
    if (TrcNetlibDetailSocket()) {
        StreamRegistryC::TraceOutput("SocketC::SocketC(%p, %d) @ %p\n", static_cast<void*>(w), a_fd,
                                     static_cast<void*>(this));
    }
    if (StreamRegistryC::NoSigPipe()) {
        CatchSigPipe();
        sigpipe_caught = true;
    }
    StreamRegistryC::Add(this);
}

// Restores SIGPIPE by what this socket did at construction, so that a
// registry re-initialised in between cannot unbalance the count.
SocketC::~SocketC() {
    if (TrcNetlibDetailSocket()) {
        StreamRegistryC::TraceOutput("SocketC::~SocketC() @ %p\n", static_cast<void*>(this));
    }
    NotifyDestroy();
    StreamRegistryC::Remove(this);
    if (sigpipe_caught) RestoreSigPipe();
    SocketC::close();
}

sxoff_t SocketC::read(char* buf, sxoff_t bytes) {
    if (TrcNetlibDetailSocket()) {
        StreamRegistryC::TraceOutput("SocketC %p->read(%p, %d)\n", static_cast<void*>(this),
                                     static_cast<void*>(buf), clampCount(bytes));
    }
    if (bytes <= 0) return 0;  // nothing asked: not the end of data
    const int r = Receive(fd, buf, clampCount(bytes), 0);
    if (r < 0) {
        NetError(0);
    } else if (r == 0) {
        Notify(SN_Close, 0);
    }
    if (TrcNetlibDetailSocket()) {
        StreamRegistryC::TraceOutput("SocketC %p->read() returns %d\n", static_cast<void*>(this),
                                     r);
    }
    return r;
}

sxoff_t SocketC::write(const char* buf, sxoff_t bytes) {
    if (TrcNetlibDetailSocket()) {
        StreamRegistryC::TraceOutput("SocketC %p->write(%p, %d)\n", static_cast<void*>(this),
                                     static_cast<const void*>(buf), clampCount(bytes));
    }
    const sxoff_t w = WriteAll(buf, bytes, sendOnce);
    if (TrcNetlibDetailSocket()) {
        StreamRegistryC::TraceOutput("SocketC %p->write() returns %d\n", static_cast<void*>(this),
                                     static_cast<int>(w));
    }
    return w;
}

// A partial send is no failure: the rest is sent once the socket takes more,
// waiting at most the registry's time-out for it.
sxoff_t SocketC::WriteAll(const char* buf, sxoff_t bytes, SendFnT send) {
    sxoff_t done = 0;
    while (done < bytes) {
        const int w = send(this, buf + done, clampCount(bytes - done));
        if (w > 0) {
            done += w;
            continue;
        }
        const int err = w < 0 ? errno : 0;
        if (err == EAGAIN || err == EWOULDBLOCK) {
            const StreamTimeT t = StreamRegistryC::Timeout();
            const long ms = t == 0 || t > INT_MAX / 1000 ? INT_MAX : static_cast<long>(t) * 1000;
            const int ready = StreamRegistryC::Select(fd, SN_Write, nullptr, ms);
            if (ready > 0) continue;
            if (ready == 0) {
                NetError(c_errNetIdle);
                return -1;
            }
        } else {
            // A send the peer refuses (EPIPE, a reset) fails the transfer:
            // the bytes did not leave, so it is never an orderly close.
            errno = err;
        }
        NetError(0);
        return -1;
    }
    return done;
}

int SocketC::Receive(int _fd, char* buf, int bytes, int flags) {
    traceCall(TrcNetlibBasicRead, "%.12T: read(%d, %d)\n", _fd, bytes);
    int r;
    do {
        r = static_cast<int>(recv(_fd, buf, static_cast<size_t>(bytes), flags));
    } while (r < 0 && errno == EINTR);
    const int err = errno;
    traceResult(TrcNetlibBasicRead, "%.12T: read(%d, %d) returns %d\n", _fd, bytes, r);
    if (r > 0 && TrcNetlibBasicReadData()) TraceData(false, buf, r);
    Activity();
    readable = false;
    errno = err;
    return r;
}

int SocketC::Send(int _fd, const char* buf, int bytes, int flags) {
    traceCall(TrcNetlibBasicWrite, "%.12T: write(%d, %d)\n", _fd, bytes);
    int r;
    do {
        r = static_cast<int>(send(_fd, buf, static_cast<size_t>(bytes), flags | MSG_NOSIGNAL));
    } while (r < 0 && errno == EINTR);
    const int err = errno;
    traceResult(TrcNetlibBasicWrite, "%.12T: write(%d, %d) returns %d\n", _fd, bytes, r);
    if (r > 0 && TrcNetlibBasicWriteData()) TraceData(true, buf, r);
    Activity();
    writable = false;
    errno = err;
    return r;
}

void SocketC::TraceData(BooleanT sent, const char* buf, int n) {
    const std::string shown = MaskCredentials(buf, static_cast<size_t>(n));
    StreamRegistryC::TraceOutput(sent ? "Sent %d bytes:\n%s" : "Received %d bytes:\n%s", n,
                                 dumpBlock(shown.data(), shown.size()));
}

int SocketC::close() {
    int r = -1;
    if (fd != -1) {
        if (TrcNetlibBasicClose()) StreamRegistryC::TraceOutput("%.12T: close(%d)\n", fd);
        r = ::close(fd);
        if (TrcNetlibDetailSocket()) {
            StreamRegistryC::TraceOutput("SocketC %p->close(%d) returned %d\n",
                                         static_cast<void*>(this), fd, r);
        }
        fd = -1;
    }
    Activity();
    return r;
}

int SocketC::ssocket(int family, int type, int proto) {
    const int s = socket(family, type | SOCK_CLOEXEC, proto);
    const int err = errno;
    if (TrcNetlibBasicSocket()) StreamRegistryC::TraceOutput("%.12T: socket() returns %d\n", s);
    if (TrcNetlibDetailSocket()) {
        StreamRegistryC::TraceOutput("SocketC %p->socket(%d, %d, %d) returns fd %d\n",
                                     static_cast<void*>(this), family, type, proto, s);
    }
    if (s >= 0) {
        const int size = c_socketBuffer;
        int r = setsockopt(s, SOL_SOCKET, SO_SNDBUF, &size, sizeof size);
        traceResult(TrcNetlibBasicGetSockOpt, "%.12T: setsockopt(%d, SO_SNDBUF, %d) returned %d\n",
                    s, size, r);
        r = setsockopt(s, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
        traceResult(TrcNetlibBasicGetSockOpt, "%.12T: setsockopt(%d, SO_RCVBUF, %d) returned %d\n",
                    s, size, r);
    }
    Activity();
    errno = err;
    return s;
}

int SocketC::SetBlocking(BooleanT block) {
    int value = block ? 0 : 1;
    const int r = ioctl(fd, FIONBIO, &value);
    traceResult(TrcNetlibBasicGetSockOpt, "%.12T: ioctl(%d, FIONBIO, %d) returns %d\n", fd, value,
                r);
    return r;
}

BooleanT SocketC::Readable() {
    if (!readable) readable = StreamRegistryC::Select(fd, SN_Read, nullptr, 0) > 0;
    return readable;
}

BooleanT SocketC::Writable() {
    if (!writable) writable = StreamRegistryC::Select(fd, SN_Write, nullptr, 0) > 0;
    return writable;
}

int SocketC::PollOrFd(StrNotifyT) {
    if (TrcNetlibDetailStreamRegistry()) {
        StreamRegistryC::TraceOutput("%.12T: %p->SocketC::PollOrFd()\n", static_cast<void*>(this));
    }
    if (TimedOut()) {
        Error(c_errNetIdle);
        return -2;
    }
    return fd;
}

// errno 0 at a failure is recorded as 0xE05003E9, never as "no error".
void SocketC::NetError(ErrorT e) {
    ErrorT code = e != 0 ? e : LastError();
    if (code == 0) code = c_errNetNoErrno;
    if (TrcNetlibBasicError()) {
        StreamRegistryC::TraceOutput("%.12T: network error %d occurred\n",
                                     static_cast<int>(errNumber(code)));
    }
    Error(code);
}

ErrorT SocketC::LastError() { return static_cast<ErrorT>(errnoResult(errno)); }

void SocketC::CatchSigPipe() {
    if (++catch_count != 1) return;
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, &old_catcher);
}

void SocketC::RestoreSigPipe() {
    if (catch_count == 0) return;
    if (--catch_count == 0) sigaction(SIGPIPE, &old_catcher, nullptr);
}
