// ClientSocketC: the outgoing TCP connection of the transfer library. The
// connect runs without blocking the poll loop (which the constructor runs
// until the connect is over), supervised by the stream time-out; the target
// is reached directly, through the SOCKS 4 and "direct" entries of the
// network preference "Proxy", or through an HTTP proxy's CONNECT tunnel.
// Once connected it is the plain socket stream of the base layer.
#pragma once

#include <string>

#include "common/netlib/InetAddressC.h"
#include "common/netlib/InetSocketC.h"

enum ClientSocketStateT {
    CSS_AwaitingAddress = 0,
    CSS_Connecting = 1,
    CSS_ProxyLookup = 2,
    CSS_ProxyWrite = 3,
    CSS_ProxyRead = 4,
    CSS_Ready = 5,
    CSS_Failed = 6
};

// Result codes of client sockets.
constexpr ErrorT c_errNetUnknownService = 0xE0500002;
constexpr ErrorT c_errNetSocksUnresolved = 0xE0500003;
constexpr ErrorT c_errNetCancelled = 0xE0500015;
constexpr ErrorT c_errNetConnectTimeout = 0xE050274C;
constexpr ErrorT c_errNetProxyRefused = 0xE050274D;

// How the connect reads a "Proxy" list: an entry it connects with
// ("direct", or "socks:server:port" naming a server), only SOCKS entries
// that name no server it can reach (it then connects directly), or no
// entry at all (the text is skipped and it connects directly).
enum ProxyListUseT { ProxyListUsable = 0, ProxyListNoProxy = 1, ProxyListNoEntry = 2 };

// The owner checks ErrorCode() after construction. Connected sockets are
// blocking with TCP_NODELAY, and with send and receive time-outs of the
// registry's time-out, so a peer that stops reading or stalls mid-answer
// ends in 0xE0500013 instead of hanging the transfer.
class ClientSocketC : public InetSocketC {
public:
    // ia (and connproxy) are not owned and serve only the connect: they are
    // forgotten when the constructor returns (the owner's address may go
    // before the socket does). proxy_login, when not empty, is the
    // Proxy-Authorization value the CONNECT request carries.
    ClientSocketC(InetAddressC& ia, PortT port, StreamWatcherC* watcher,
                  InetAddressC* connproxy, PortT proxyport, const std::string& proxy_login = std::string());
    // The port of a service name or number for "tcp"; no HTTP proxy.
    ClientSocketC(InetAddressC& ia, const char* service, StreamWatcherC* watcher);
    ~ClientSocketC() override;

    void Init();
    BooleanT Connect();
    // One supervised non-blocking connect: 0 connected, negative failed.
    int sconnect(const struct sockaddr* address, int length);

    StrNotifyT Interest() override;
    int PollOrFd(StrNotifyT interest) override;
    void Notify(StrNotifyT event, long param) override;
    // A receive time-out is reported as 0xE0500013.
    sxoff_t read(char* buf, sxoff_t bytes) override;

    ClientSocketStateT State() const { return state; }
    // Without resolving anything: a SOCKS server counts when its name is
    // not empty and holds no '/'.
    static ProxyListUseT ProxyListUse(const char* list);
    // The Basic challenge (Proxy-Authenticate value) of the last CONNECT
    // answered 407, empty when the last tunnel got no such answer.
    static const std::string& LastTunnelChallenge() { return s_tunnelChallenge; }

    ClientSocketStateT state;
    PortT port;
    InetAddressC* ia;  // null once the constructor returned
    PortT proxyport;
    InetAddressC* connproxy;

private:
    // Polls while the proxy's answer is awaited; false with the reason in
    // *why when the registry was cancelled or the socket failed.
    BooleanT AwaitProxy(ErrorT* why);
    // The proxy's answer (CONNECT answer, SOCKS grant) is due whole within
    // TimeoutWait of its request: from the request on, neither the request's
    // nor the answer's bytes move the idle clock. who names the proxy and
    // the target for the words of a time-out.
    void StartProxyAnswer(const std::string& who);
    int ReceiveProxyAnswer(char* buf, int bytes);
    BooleanT NewSocket(ErrorT* first);
    // The server and service of a "socks:server:port" entry.
    static void SocksParts(const char* entry, std::string* server, std::string* service);
    BooleanT Socks(const char* entry, ErrorT* first, BooleanT* tried);
    BooleanT Tunnel(ErrorT* first);
    BooleanT SendAll(const char* data, size_t len);
    void Connected();
    // Why the proxy refused the tunnel, in words, from its answer.
    void TunnelRefusedInWords(const char* answer, size_t len);

    // Drops the addresses, which serve only the connect: the words of a
    // later time-out use m_host.
    void ForgetAddresses();

    std::string m_proxyLogin;
    std::string m_host;  // the target's host name as given, for the words
    StreamTimeT m_proxySince = 0;  // when the proxy's request went, 0: none
    std::string m_proxyWho;        // the proxy and target, for the words
    static std::string s_tunnelChallenge;
};
