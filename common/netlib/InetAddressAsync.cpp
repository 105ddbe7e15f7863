// The asynchronous look-ups of InetAddressC: a resolver child writes its
// answer into a pipe that the poll loop watches.
//
// The answer is one line: on success the canonical name, a tab, then for
// each address 16 upper-case hexadecimal digits (the value of the address
// member) and a blank; on failure the resolver's errno in decimal.
#include <arpa/inet.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/error/api/ResultCodes.h"
#include "common/netlib/InetAddressC.h"
#include "common/netlib/NetTrace.h"
#include "common/netlib/StreamRegistryC.h"

namespace {

const char c_hexDigits[] = "0123456789ABCDEFabcdef";
const size_t c_addressDigits = 16;

void writeAll(int out, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(out, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        done += static_cast<size_t>(n);
    }
}

std::string resolverAnswer(const char* name) {
    errno = 0;
    hostent* h = InetAddressC::s_system.hostByName(name);
    if (h == nullptr || h->h_addrtype != AF_INET || h->h_length != 4 || h->h_addr_list == nullptr ||
        h->h_addr_list[0] == nullptr) {
        const int why = errno;
        return std::to_string(InetAddressC::OnlyIPv6(name) ? EAFNOSUPPORT : why) + "\n";
    }
    std::string answer = h->h_name != nullptr ? h->h_name : name;
    answer += '\t';
    for (char** a = h->h_addr_list; *a != nullptr; ++a) {
        U32BitT value;
        memcpy(&value, *a, sizeof value);
        char hex[c_addressDigits + 2];
        snprintf(hex, sizeof hex, "%016llX ", static_cast<unsigned long long>(value));
        answer += hex;
    }
    return answer + "\n";
}

// The child: nothing but the look-up and the answer on standard output.
[[noreturn]] void runResolver(int readEnd, int writeEnd, const char* name) {
    close(readEnd);  // first: it may be descriptor 1 itself
    if (writeEnd != 1) {
        dup2(writeEnd, 1);
        close(writeEnd);
    }
    close(0);
    close_range(2, ~0U, 0);
    const std::string answer = resolverAnswer(name);
    writeAll(1, answer);
    _exit(answer.find('\t') != std::string::npos ? 0 : 1);
}

}  // namespace

InetAddressC::InetAddressC(StreamWatcherC* w, const char* host)
    : HashElementC(nullptr), EventStreamC(w) {
    Init(host);
    if (TrcNetlibDetailInetAddress()) {
        StreamRegistryC::TraceOutput("InetAddressC::InetAddressC(%p, \"%s\") @ %p\n",
                                     static_cast<void*>(w), host != nullptr ? host : "<null>",
                                     static_cast<void*>(this));
    }
    lookUp(host, false, true);
}

void InetAddressC::AsyncLookup() {
    traceLookup();
    if (reverse) {
        address = static_cast<InetAddrT>(static_cast<U32BitT>(inet_addr(host_name)));
        if (oneway) {
            state = IAS_Done;
            return;
        }
    }
    SetParam(SR_UseTimeout, "True");
    if (!startResolver()) SyncLookup();
}

BooleanT InetAddressC::startResolver() {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) return false;
    fflush(stdout);
    const pid_t child = fork();
    if (child < 0) {
        close(ends[0]);
        close(ends[1]);
        return false;
    }
    if (child == 0) runResolver(ends[0], ends[1], host_name);
    pid = child;
    close(ends[1]);
    fd = ends[0];
    SetActive(true);
    return true;
}

// Bytes are taken until a newline is in or c_maxAnswer is reached, so an
// answer with a long name is not cut before its first address.
BooleanT InetAddressC::GetMore() {
    if (fd < 0 || buf.size() >= c_maxAnswer || buf.find('\n') != std::string::npos) return false;
    char chunk[512];
    const size_t want = std::min(sizeof chunk, c_maxAnswer - buf.size());
    ssize_t n;
    do {
        n = read(fd, chunk, want);
    } while (n < 0 && errno == EINTR);
    if (n <= 0) return false;
    buf.append(chunk, static_cast<size_t>(n));
    return true;
}

void InetAddressC::GetResults() {
    if (state != IAS_Unknown) return;
    while (buf.find('\n') == std::string::npos && GetMore()) {
    }
    ParseResult();
}

void InetAddressC::endResolver() {
    if (fd >= 0) {
        close(fd);
        fd = -1;
    }
    if (pid > 0) {
        kill(pid, SIGTERM);
        int status;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        pid = 0;
    }
    SetActive(false);
}

// A success answer is told apart by its tab, so a canonical name that
// begins with a digit is not taken for an error number. A reported errno
// becomes a failure code of set 0; none (0) is an unresolved name.
void InetAddressC::ParseResult() {
    endResolver();
    const size_t tab = buf.find('\t');
    if (tab != std::string::npos) {
        const char* digits = buf.c_str() + tab + 1;
        if (strspn(digits, c_hexDigits) == c_addressDigits) {
            const std::string name = buf.substr(0, tab);
            RememberResult(name.c_str(),
                           static_cast<InetAddrT>(strtoull(digits, nullptr, 16) & 0xFFFFFFFF));
            return;
        }
        fail(c_errNetResolve);
        return;
    }
    if (!buf.empty() && buf[0] >= '0' && buf[0] <= '9') {
        const long reported = strtol(buf.c_str(), nullptr, 10);
        const int number = reported > 0xFFFF ? 0xFFFF : static_cast<int>(reported);
        // The resolver says EAFNOSUPPORT for a host of IPv6 addresses alone.
        fail(number == EAFNOSUPPORT ? c_errNetOnlyIPv6
                                    : number != 0 ? static_cast<ErrorT>(errnoResult(number)) : c_errNetResolve);
        return;
    }
    fail(c_errNetResolve);
}

StrNotifyT InetAddressC::Interest() { return state == IAS_Unknown ? SN_Read : SN_None; }

int InetAddressC::PollOrFd(StrNotifyT) {
    if (state != IAS_Unknown) return -1;
    if (TimedOut()) {
        endResolver();
        fail(c_errNetLookupSlow);
        TellWatcher();
        return -2;
    }
    return fd;
}

void InetAddressC::Notify(StrNotifyT, long) {
    if (state != IAS_Unknown) return;
    if (GetMore() && buf.find('\n') == std::string::npos && buf.size() < c_maxAnswer) return;
    ParseResult();
    TellWatcher();
}

void InetAddressC::SetActive(BooleanT on) {
    if (on && !m_registered) {
        StreamRegistryC::Add(this);
        m_registered = true;
    } else if (!on && m_registered) {
        StreamRegistryC::Remove(this);
        m_registered = false;
    }
    EventStreamC::SetActive(on);
}

// The watcher may end this object from Observe: nothing follows the call.
void InetAddressC::TellWatcher() {
    if (watcher == nullptr) return;
    watcher->Observe(this, state == IAS_Done ? SN_Read : SN_Error, static_cast<long>(error));
}
