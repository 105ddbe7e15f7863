#include "common/netlib/ClientSocketC.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <strings.h>
#include <sys/socket.h>
#include <sys/time.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "common/netlib/NetWarning.h"
#include "common/netlib/StreamRegistryC.h"
#include "common/netlib/TransferTrace.h"

namespace {

constexpr size_t c_tunnelAnswerMax = 4096;

sockaddr_in socketAddress(InetAddressC& a, PortT port) {
    sockaddr_in sa = {};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(port);
    sa.sin_addr.s_addr = static_cast<in_addr_t>(a.Address());
    return sa;
}

void note(ErrorT* first, ErrorT code) {
    if (*first == 0) *first = code;
}

void traceConnect(const char* fmt, const char* text, int n) {
    if (TrcNetlibBasicConnect()) StreamRegistryC::TraceOutput(fmt, text, n);
}

// A host name that may go into the CONNECT line: no CR, LF or blank (a NUL
// ends the text anyway).
bool plainHost(const char* host) {
    return host != nullptr && *host != '\0' && strpbrk(host, "\r\n \t") == nullptr;
}

std::string hostNameOf(const InetAddressC& a) {
    const char* host = a.InputHostName();
    return host != nullptr ? host : "";
}

}  // namespace

std::string ClientSocketC::s_tunnelChallenge;

ClientSocketC::ClientSocketC(InetAddressC& a_ia, PortT a_port, StreamWatcherC* w,
                             InetAddressC* a_connproxy, PortT a_proxyport, const std::string& proxy_login)
    : InetSocketC(w, -1),
      state(CSS_AwaitingAddress),
      port(a_port),
      ia(&a_ia),
      proxyport(a_proxyport),
      connproxy(a_connproxy),
      m_proxyLogin(proxy_login),
      m_host(hostNameOf(a_ia)) {
    if (fd < 0) {
        state = CSS_Failed;
    } else {
        Init();
    }
    ForgetAddresses();
}

ClientSocketC::ClientSocketC(InetAddressC& a_ia, const char* service, StreamWatcherC* w)
    : InetSocketC(w, -1),
      state(CSS_AwaitingAddress),
      port(0),
      ia(&a_ia),
      proxyport(0),
      connproxy(nullptr),
      m_host(hostNameOf(a_ia)) {
    if (fd < 0) {
        state = CSS_Failed;
    } else if ((port = InetAddressC::GetServByName(service, "tcp")) == 65535) {
        if (TrcNetlibBasicConnect()) {
            StreamRegistryC::TraceOutput("Can't connect, service %s unknown\n",
                                         service != nullptr ? service : "");
        }
        Error(c_errNetUnknownService);
        close();
        state = CSS_Failed;
    } else {
        Init();
    }
    ForgetAddresses();
}

void ClientSocketC::ForgetAddresses() {
    ia = nullptr;
    connproxy = nullptr;
}

ClientSocketC::~ClientSocketC() {
    std::fill(m_proxyLogin.begin(), m_proxyLogin.end(), '\0');
    NotifyDestroy();
}

void ClientSocketC::Init() {
    InetAddressC* first = connproxy != nullptr ? connproxy : ia;
    if (first->Address() == c_inetAddrUnknown) {
        const ErrorT own = first->ErrorCode();
        NetError(own != 0 ? own : c_errNetResolve);
        close();
        state = CSS_Failed;
        return;
    }
    Connect();
}

StrNotifyT ClientSocketC::Interest() {
    switch (state) {
    case CSS_AwaitingAddress:
        return SN_Read;
    case CSS_Connecting:
        return SN_Read | SN_Write | SN_Event | SN_Error;
    case CSS_ProxyWrite:
        return SN_Write | SN_Event;
    case CSS_ProxyRead:
        return SN_Read | SN_Event;
    default:
        return EventStreamC::Interest();
    }
}

int ClientSocketC::PollOrFd(StrNotifyT interest) {
    if (TimedOut()) {
        const bool connecting = state == CSS_Connecting || state == CSS_ProxyRead;
        const std::string limit = std::to_string(StreamRegistryC::Timeout()) + " seconds (TimeoutWait)";
        if (state == CSS_ProxyRead && m_proxySince != 0) {
            NetFailureWords("Time-out: " + m_proxyWho + " sent no complete answer within " + limit);
        } else {
            NetFailureWords("Time-out: " + m_host + ":" + std::to_string(port) +
                            (connecting ? " did not take the connection within " : " sent nothing for more than ") +
                            limit);
        }
        state = CSS_Failed;
        Error(connecting ? c_errNetConnectTimeout : c_errNetIdle);
        return -2;
    }
    if (state == CSS_AwaitingAddress) return -1;
    return SocketC::PollOrFd(interest);
}

void ClientSocketC::Notify(StrNotifyT event, long param) {
    switch (state) {
    case CSS_Connecting:
        if (event == SN_Write || event == SN_Event) {
            int e = 0;
            socklen_t len = sizeof e;
            if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &e, &len) != 0) {
                state = CSS_Failed;
                NetError(0);
            } else if (e == 0) {
                state = CSS_Ready;
            } else {
                state = CSS_Failed;
                NetError(errnoResult(e));
            }
        } else if (event == SN_Error && watcher != nullptr) {
            watcher->Observe(this, SN_Error, param);
        }
        return;
    case CSS_ProxyWrite:
        if (event == SN_Write) state = CSS_ProxyRead;
        return;
    case CSS_ProxyRead:
        if (event == SN_Read) state = CSS_Ready;
        return;
    case CSS_AwaitingAddress:
        if (event == SN_Read && ia != nullptr) {
            state = CSS_Connecting;
            Connect();
        } else if (event == SN_Error) {
            state = CSS_Failed;
            EventStreamC::Notify(event, param);
        }
        return;
    default:
        EventStreamC::Notify(event, param);
        return;
    }
}

sxoff_t ClientSocketC::read(char* buf, sxoff_t bytes) {
    if (bytes <= 0) return 0;
    const int r = Receive(fd, buf, bytes > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(bytes), 0);
    if (r < 0) {
        NetError(errno == EAGAIN || errno == EWOULDBLOCK ? c_errNetIdle : 0);
    } else if (r == 0) {
        Notify(SN_Close, 0);
    }
    return r;
}

int ClientSocketC::sconnect(const struct sockaddr* address, int length) {
    m_proxySince = 0;
    SetBlocking(false);
    state = CSS_Connecting;
    SetParam(SR_UseTimeout, "True");
    const int r = ::connect(fd, address, static_cast<socklen_t>(length));
    const int err = errno;
    error = r < 0 ? static_cast<ErrorT>(errnoResult(err)) : 0;
    if (r < 0 && err != EINPROGRESS) {
        state = CSS_Failed;
        return r;
    }
    while (state != CSS_Ready && state != CSS_Failed && !StreamRegistryC::Cancelled()) {
        StreamRegistryC::Poll();
    }
    if (state == CSS_Failed) return -1;
    if (state == CSS_Ready) {
        error = 0;
        SetParam(SR_UseTimeout, "False");
        SetBlocking(true);
        return 0;
    }
    error = c_errNetCancelled;
    state = CSS_Failed;
    return -1;
}

// Nagle off: headers and bodies leave in separate writes, and a small body
// must not wait for the peer's delayed acknowledgement. The time-outs bound
// every blocking send and receive of the layers above.
void ClientSocketC::Connected() {
    const int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    const StreamTimeT t = StreamRegistryC::Timeout();
    if (t > 0) {
        timeval tv = {};
        tv.tv_sec = static_cast<time_t>(t);
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
    }
    traceConnect("%.12T: connected to %s:%d\n", ia->InputHostName() ? ia->InputHostName() : "",
                 port);
    Notify(SN_Connect, 0);
}

BooleanT ClientSocketC::NewSocket(ErrorT* first) {
    if (fd >= 0) return true;
    fd = ssocket(AF_INET, SOCK_STREAM, 0);
    if (fd >= 0) return true;
    fd = -1;
    note(first, LastError() != 0 ? LastError() : c_errNetNoErrno);
    return false;
}

BooleanT ClientSocketC::AwaitProxy(ErrorT* why) {
    state = CSS_ProxyRead;
    while (state == CSS_ProxyRead && !StreamRegistryC::Cancelled()) StreamRegistryC::Poll();
    if (state == CSS_ProxyRead) {
        *why = c_errNetCancelled;
        return false;
    }
    if (state != CSS_Ready) {
        *why = error != 0 ? error : c_errNetProxyRefused;
        return false;
    }
    return true;
}

void ClientSocketC::StartProxyAnswer(const std::string& who) {
    m_proxyWho = who;
    m_proxySince = StreamRegistryC::Now();
    SetParam(SR_UseTimeout, "True");
    last_activity = m_proxySince;
}

int ClientSocketC::ReceiveProxyAnswer(char* buf, int bytes) {
    const int r = Receive(fd, buf, bytes, 0);
    const int err = errno;
    last_activity = m_proxySince;
    errno = err;
    return r;
}

BooleanT ClientSocketC::SendAll(const char* data, size_t len) {
    size_t done = 0;
    while (done < len) {
        const int w = Send(fd, data + done, static_cast<int>(len - done), 0);
        if (w <= 0) return false;
        done += static_cast<size_t>(w);
    }
    return true;
}

// One "socks:server:port" entry; true when the SOCKS server granted the
// connect. Failures are noted in *first and close the socket.
void ClientSocketC::SocksParts(const char* entry, std::string* server, std::string* service) {
    std::string text(entry, strcspn(entry, ","));
    const size_t c1 = text.find(':');
    if (c1 != std::string::npos) {
        const size_t c2 = text.find(':', c1 + 1);
        *server = text.substr(c1 + 1, c2 == std::string::npos ? std::string::npos : c2 - c1 - 1);
        if (c2 != std::string::npos) *service = text.substr(c2 + 1);
    }
}

ProxyListUseT ClientSocketC::ProxyListUse(const char* list) {
    ProxyListUseT use = ProxyListNoEntry;
    const std::string text = list != nullptr ? list : "";
    for (size_t at = 0; at < text.size();) {
        const size_t end = text.find(',', at);
        const char* entry = text.c_str() + at;
        at = end == std::string::npos ? text.size() : end + 1;
        if (strncasecmp(entry, "direct", 6) == 0) return ProxyListUsable;
        if (strncasecmp(entry, "socks", 5) != 0) continue;
        std::string server, service;
        SocksParts(entry, &server, &service);
        if (!server.empty() && server.find('/') == std::string::npos) return ProxyListUsable;
        use = ProxyListNoProxy;
    }
    return use;
}

BooleanT ClientSocketC::Socks(const char* entry, ErrorT* first, BooleanT* tried) {
    std::string server, service;
    SocksParts(entry, &server, &service);
    PortT sport = InetAddressC::GetServByName(service.empty() ? "socks" : service.c_str(), "tcp");
    if (sport == 65535) sport = 1080;
    InetAddressC server_addr(server.c_str(), true);
    if (server.empty() || server_addr.Address() == c_inetAddrUnknown) {
        note(first, c_errNetSocksUnresolved);
        return false;
    }
    *tried = true;
    const sockaddr_in sa = socketAddress(server_addr, sport);
    if (sconnect(reinterpret_cast<const sockaddr*>(&sa), sizeof sa) != 0) {
        note(first, error);
        close();
        return false;
    }
    StartProxyAnswer("the SOCKS server " + server + ":" + std::to_string(sport) + " for the connection to " +
                     m_host + ":" + std::to_string(port));
    unsigned char req[15] = {4, 1};
    const uint16_t np = htons(port);
    memcpy(req + 2, &np, 2);
    const uint32_t addr = static_cast<uint32_t>(ia->Address());
    memcpy(req + 4, &addr, 4);
    memcpy(req + 8, "netlib", 7);
    const BooleanT sent = SendAll(reinterpret_cast<const char*>(req), sizeof req);
    last_activity = m_proxySince;
    if (!sent) {
        note(first, LastError() != 0 ? LastError() : c_errNetNoErrno);
        close();
        return false;
    }
    unsigned char reply[8];
    size_t got = 0;
    while (got < sizeof reply) {
        ErrorT why = 0;
        if (!AwaitProxy(&why)) {
            note(first, why);
            close();
            return false;
        }
        const int r = ReceiveProxyAnswer(reinterpret_cast<char*>(reply) + got, static_cast<int>(sizeof reply - got));
        if (r < 0) {
            note(first, LastError() != 0 ? LastError() : c_errNetNoErrno);
            close();
            return false;
        }
        if (r == 0) break;
        got += static_cast<size_t>(r);
    }
    if (got < sizeof reply || reply[0] != 0 || reply[1] != 90) {
        note(first, c_errNetProxyRefused);
        close();
        return false;
    }
    SetParam(SR_UseTimeout, "False");
    m_proxySince = 0;
    state = CSS_Ready;
    return true;
}

BooleanT ClientSocketC::Connect() {
    InetAddressC& target = connproxy != nullptr ? *connproxy : *ia;
    const PortT target_port = connproxy != nullptr ? proxyport : port;
    const sockaddr_in sa = socketAddress(target, target_port);
    ErrorT first = 0;
    BooleanT tried = false;
    BooleanT done = false;

    std::string list;
    if (connproxy == nullptr) {
        const char* pref = NetPrefStr("Proxy");
        if (pref != nullptr) list = pref;
    }
    for (size_t at = 0; at < list.size() && !done;) {
        const size_t end = list.find(',', at);
        const char* entry = list.c_str() + at;
        at = end == std::string::npos ? list.size() : end + 1;
        if (!NewSocket(&first)) break;
        if (strncasecmp(entry, "direct", 6) == 0) {
            tried = true;
            if (sconnect(reinterpret_cast<const sockaddr*>(&sa), sizeof sa) == 0) {
                done = true;
            } else {
                note(&first, error);
                close();
            }
        } else if (strncasecmp(entry, "socks", 5) == 0) {
            done = Socks(entry, &first, &tried);
        }
    }
    if (!done && tried) {
        NetError(first);
        return false;
    }
    if (!done) {
        if (!NewSocket(&first)) {
            NetError(first);
            return false;
        }
        if (sconnect(reinterpret_cast<const sockaddr*>(&sa), sizeof sa) != 0) {
            NetError(first != 0 ? first : error);
            return false;
        }
    }
    if (connproxy == nullptr) {
        Connected();
        return true;
    }
    return Tunnel(&first);
}

BooleanT ClientSocketC::Tunnel(ErrorT* first) {
    const char* host = ia->InputHostName();
    s_tunnelChallenge.clear();
    BooleanT ok = plainHost(host) && m_proxyLogin.find_first_of("\r\n") == std::string::npos;
    if (ok) {
        // The proxy's credentials go with the tunnel as with any request
        // through it.
        std::string request = "CONNECT " + std::string(host) + ":" + std::to_string(port) + " HTTP/1.0\r\n";
        if (!m_proxyLogin.empty()) request += "Proxy-Authorization: " + m_proxyLogin + "\r\n";
        request += "\r\n";
        const char* proxy = connproxy->InputHostName();
        StartProxyAnswer("the proxy " + std::string(proxy != nullptr ? proxy : "") + ":" + std::to_string(proxyport) +
                         " for the tunnel to " + std::string(host) + ":" + std::to_string(port));
        SetBlocking(true);
        const BooleanT sent = SendAll(request.data(), request.size());
        last_activity = m_proxySince;
        if (!sent) {
            note(first, LastError() != 0 ? LastError() : c_errNetNoErrno);
            ok = false;
        }
        std::fill(request.begin(), request.end(), '\0');
    }
    char answer[c_tunnelAnswerMax];
    size_t got = 0;
    int blank = 2;
    bool last_data = false;
    if (ok) SetBlocking(false);
    while (ok && blank > 0 && got < sizeof answer) {
        ErrorT why = 0;
        if (!AwaitProxy(&why)) {
            note(first, why);
            ok = false;
            break;
        }
        const int r = ReceiveProxyAnswer(answer + got, static_cast<int>(sizeof answer - got));
        if (r < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) continue;
        if (r < 0) {
            note(first, LastError() != 0 ? LastError() : c_errNetNoErrno);
            ok = false;
            break;
        }
        last_data = r > 0;
        if (r == 0) break;
        for (int i = 0; i < r && blank > 0; ++i) {
            const char c = answer[got + static_cast<size_t>(i)];
            if (c == '\n') {
                --blank;
            } else if (c != '\r') {
                blank = 2;
            }
        }
        got += static_cast<size_t>(r);
    }
    if (ok && blank == 0 && got >= 12 && last_data && memcmp(answer, "HTTP/1.", 7) == 0 &&
        memcmp(answer + 9, "200", 3) == 0) {
        SetBlocking(true);
        SetParam(SR_UseTimeout, "False");
        m_proxySince = 0;
        Connected();
        return true;
    }
    if (ok && got >= 12 && memcmp(answer, "HTTP/1.", 7) == 0) TunnelRefusedInWords(answer, got);
    close();
    NetError(*first != 0 ? *first : c_errNetProxyRefused);
    return false;
}

void ClientSocketC::TunnelRefusedInWords(const char* answer, size_t len) {
    // The proxy's status line, printable characters only, for the log.
    std::string line;
    for (size_t i = 0; i < len && answer[i] != '\r' && answer[i] != '\n' && line.size() < 200; ++i) {
        const unsigned char c = static_cast<unsigned char>(answer[i]);
        line += c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '?';
    }
    const char* proxy = connproxy->InputHostName();
    const char* host = ia->InputHostName();
    std::string text = "The proxy " + std::string(proxy != nullptr ? proxy : "") + ":" + std::to_string(proxyport);
    const std::string tunnel = " for the tunnel to " + std::string(host != nullptr ? host : "") + ":" +
                               std::to_string(port) + " ('" + line + "')";
    if (memcmp(answer + 9, "407", 3) == 0) {
        // The first Basic challenge, for the proxy's authoriser.
        const std::string all(answer, len);
        for (size_t at = all.find('\n'); at != std::string::npos; at = all.find('\n', at + 1)) {
            const size_t end = all.find_first_of("\r\n", at + 1);
            const std::string header = all.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
            if (strncasecmp(header.c_str(), "Proxy-Authenticate:", 19) != 0) continue;
            const size_t value = header.find_first_not_of(" \t", 19);
            if (value != std::string::npos && strncasecmp(header.c_str() + value, "Basic", 5) == 0) {
                s_tunnelChallenge = header.substr(value);
                break;
            }
        }
    }
    if (memcmp(answer + 9, "407", 3) != 0) {
        text += " refused the tunnel to " + std::string(host != nullptr ? host : "") + ":" + std::to_string(port) +
                " ('" + line + "')";
    } else if (!m_proxyLogin.empty()) {
        text += " refused the login" + tunnel;
    } else {
        text += " asks a login" + tunnel +
                " and none is configured: give it in the proxy URL (http://user:password@proxy:port)";
    }
    NetFailureWords(text);
}
