#include "common/netlib/FTPUploadEnd.h"

#include <linux/tcp.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstring>

#include "common/error/api/ResultCodes.h"
#include "common/netlib/FTPDirC.h"
#include "common/netlib/NetDefaultTimeout.h"
#include "common/netlib/NetTrace.h"
#include "common/netlib/NetWarning.h"
#include "common/netlib/StreamRegistryC.h"

namespace {

// What a server may send on an upload's data connection before it is
// taken as misbehaving: such bytes are read and dropped.
constexpr size_t c_droppedMax = 65536;

typedef std::chrono::steady_clock ClockT;

ErrorT fail(std::string& p_Out, ErrorT p_Code, const std::string& p_Words) {
    p_Out = p_Words;
    NetFailureWords(p_Words);
    if (TrcNetlib()) StreamRegistryC::TraceOutput("FTP upload end: %s\n", p_Words.c_str());
    return p_Code;
}

std::string systemReason(int p_Errno) { return std::string(std::strerror(p_Errno)); }

// Events of fd now (p_Ms 0) or within p_Ms milliseconds; 0 when none.
short eventsWithin(int p_Fd, short p_Wanted, int p_Ms) {
    pollfd p = {p_Fd, p_Wanted, 0};
    int r;
    do {
        r = poll(&p, 1, p_Ms);
    } while (r < 0 && errno == EINTR);
    if (r < 0) return POLLERR;  // a socket that cannot be polled has ended
    return r > 0 ? p.revents : 0;
}

// Whether the peer acknowledged fewer than p_Sent bytes: a server that
// closed before the last bytes came answers them with a reset, not with
// its end of file's acknowledgement. False where the kernel cannot tell.
bool fewerAcknowledged(int p_Fd, U64BitT p_Sent) {
    tcp_info info = {};
    socklen_t length = sizeof info;
    if (getsockopt(p_Fd, IPPROTO_TCP, TCP_INFO, &info, &length) != 0) return false;
    if (length < offsetof(tcp_info, tcpi_bytes_acked) + sizeof info.tcpi_bytes_acked) return false;
    return info.tcpi_bytes_acked < p_Sent;
}

}  // namespace

void ftp_AbortiveClose(int p_Fd, bool p_On) {
    if (p_Fd < 0) return;
    const linger how = {p_On ? 1 : 0, 0};
    setsockopt(p_Fd, SOL_SOCKET, SO_LINGER, &how, sizeof how);
}

ErrorT ftp_EndUpload(int p_Fd, U64BitT p_Sent, StreamTimeT p_Seconds, const std::string& p_Server,
                     std::string& p_Words) {
    p_Words.clear();
    const std::string server = "The FTP server " + p_Server;
    if (p_Fd < 0)
        return fail(p_Words, c_errFtpUploadCut,
                    server + " closed the upload's data connection before the file's end");
    // The server's side ended (or was reset) while the file still went out:
    // it stopped taking the file, whatever its kernel acknowledged.
    if (eventsWithin(p_Fd, POLLRDHUP, 0) & (POLLRDHUP | POLLHUP | POLLERR)) {
        return fail(p_Words, c_errFtpUploadCut,
                    server + " ended the upload's data connection before the whole file was sent");
    }
    // The whole file went out: from here on the connection ends in order.
    ftp_AbortiveClose(p_Fd, false);
    if (shutdown(p_Fd, SHUT_WR) != 0) {
        const int err = errno;
        return fail(
            p_Words,
            err == ENOTCONN ? c_errFtpUploadCut : static_cast<ErrorT>(errnoResult(err)),
            server + " did not take the whole upload: its data connection is gone (" +
                systemReason(err) + ")");
    }
    const StreamTimeT seconds = p_Seconds != 0 ? p_Seconds : NetDefaultTimeout();
    const ClockT::time_point due = ClockT::now() + std::chrono::seconds(seconds);
    size_t dropped = 0;
    char buf[4096];
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(due - ClockT::now()).count();
        if (left <= 0) break;
        const int ms = left > 60000 ? 60000 : static_cast<int>(left);
        if (eventsWithin(p_Fd, POLLIN | POLLRDHUP, ms) == 0) continue;
        ssize_t got;
        do {
            got = recv(p_Fd, buf, sizeof buf, MSG_DONTWAIT);
        } while (got < 0 && errno == EINTR);
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) continue;
        if (got < 0) {
            return fail(p_Words, c_errFtpUploadCut,
                        server + " reset the upload's data connection (" + systemReason(errno) +
                            "): it did not take the whole file");
        }
        if (got == 0) {
            // A reset that came after the end of file still counts.
            int pending = 0;
            socklen_t length = sizeof pending;
            if (getsockopt(p_Fd, SOL_SOCKET, SO_ERROR, &pending, &length) == 0 && pending != 0) {
                return fail(p_Words, c_errFtpUploadCut,
                            server + " reset the upload's data connection (" +
                                systemReason(pending) + "): it did not take the whole file");
            }
            // An end of file sent before the server had the last bytes: it
            // closed early, and the bytes it lacks came after it.
            if (fewerAcknowledged(p_Fd, p_Sent)) {
                return fail(
                    p_Words, c_errFtpUploadCut,
                    server + " ended the upload's data connection before the whole file was sent");
            }
            return 0;
        }
        dropped += static_cast<size_t>(got);
        if (dropped > c_droppedMax) {
            return fail(p_Words, c_errFtpUploadCut,
                        server + " sent more than 64 KB on the upload's data connection");
        }
    }
    return fail(p_Words, c_errNetIdle,
                server + " did not close the upload's data connection within " +
                    std::to_string(seconds) + " seconds (TimeoutWait) after the file's end");
}
