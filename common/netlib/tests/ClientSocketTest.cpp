// Client sockets against scripted servers on 127.0.0.1: direct connects,
// SOCKS 4 entries of the "Proxy" preference, CONNECT tunnels, time-outs and
// cancellation. The real proxies (tinyproxy, squid, hpsockd) are driven by the
// daemon tests of the harness.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "NetTestSupport.h"
#include "ScriptServer.h"
#include "common/netlib/BufferedStreamC.h"
#include "common/netlib/ClientSocketC.h"
#include "common/netlib/NetWarning.h"

using nettest::PrefIf;
using nettest::RecordingWatcher;
using nettest::ScriptServer;

namespace {

constexpr ErrorT c_refused = 0xE000006F;  // ECONNREFUSED

class ClientSocketTest : public nettest::LoopbackTest {};

void echoOnce(int fd) {
    const std::string got = ScriptServer::readUntil(fd, "\n");
    ScriptServer::writeAll(fd, got);
    ScriptServer::waitClose(fd, 2000);
}

// Sends and reads back one line through the connected socket.
std::string roundTrip(ClientSocketC& s) {
    if (s.write("ping\n", 5) != 5) return "write failed";
    char b[16];
    const sxoff_t r = s.read(b, sizeof b);
    return r > 0 ? std::string(b, static_cast<size_t>(r)) : "read failed";
}

TEST_F(ClientSocketTest, DirectConnectIsReadyBlockingAndWithoutNagle) {
    ScriptServer server(echoOnce);
    RecordingWatcher w(SN_Connect | SN_Error);
    ClientSocketC s(local, static_cast<PortT>(server.port()), &w, nullptr, 0);
    ASSERT_EQ(0, s.ErrorCode());
    EXPECT_EQ(CSS_Ready, s.State());
    EXPECT_EQ(1u, w.count(SN_Connect));
    int nodelay = 0;
    socklen_t len = sizeof nodelay;
    getsockopt(s.fd, IPPROTO_TCP, TCP_NODELAY, &nodelay, &len);
    EXPECT_NE(0, nodelay);
    EXPECT_FALSE(s.waiting);
    EXPECT_EQ("ping\n", roundTrip(s));
}

TEST_F(ClientSocketTest, ServiceNamesAndRefusedPorts) {
    ScriptServer server(echoOnce);
    ClientSocketC byNumber(local, std::to_string(server.port()).c_str(), nullptr);
    EXPECT_EQ(0, byNumber.ErrorCode());

    ClientSocketC unknown(local, "no-such-service", nullptr);
    EXPECT_EQ(c_errNetUnknownService, unknown.ErrorCode());
    EXPECT_EQ(CSS_Failed, unknown.State());
    EXPECT_EQ(-1, unknown.fd);

    RecordingWatcher w(SN_Error);
    ClientSocketC closed(local, static_cast<PortT>(nettest::closedLoopbackPort()), &w, nullptr, 0);
    EXPECT_EQ(c_refused, closed.ErrorCode());
    EXPECT_EQ(CSS_Failed, closed.State());
    EXPECT_LE(1u, w.count(SN_Error));
}

TEST_F(ClientSocketTest, AnUnresolvedTargetFailsWithoutConnecting) {
    InetAddressC nowhere("no-such-host.invalid", true);
    ClientSocketC s(nowhere, 80, nullptr, nullptr, 0);
    EXPECT_NE(0, s.ErrorCode());
    EXPECT_EQ(CSS_Failed, s.State());
    EXPECT_EQ(-1, s.fd);
}

TEST_F(ClientSocketTest, ACancelledRegistryEndsTheConnect) {
    ScriptServer server(echoOnce);
    StreamRegistryC::SetCancelled(true);
    ClientSocketC s(local, static_cast<PortT>(server.port()), nullptr, nullptr, 0);
    StreamRegistryC::SetCancelled(false);
    EXPECT_EQ(c_errNetCancelled, s.ErrorCode());
    EXPECT_EQ(CSS_Failed, s.State());
}

// A SOCKS 4 server: checks the request and answers with code; granted
// requests are then echoed.
ScriptServer::ScriptT socksServer(unsigned char code, int target, std::string* request) {
    return [code, target, request](int fd) {
        *request = ScriptServer::readCount(fd, 15);
        std::string reply("\0", 1);
        reply += static_cast<char>(code);
        reply += std::string(6, '\0');
        ScriptServer::writeAll(fd, reply);
        (void)target;
        if (code == 90) echoOnce(fd);
    };
}

TEST_F(ClientSocketTest, SocksGrantsTheConnect) {
    std::string request;
    ScriptServer socks(socksServer(90, 4242, &request));
    netif.prefs["Proxy"] = "socks:127.0.0.1:" + std::to_string(socks.port());
    ClientSocketC s(local, 4242, nullptr, nullptr, 0);
    ASSERT_EQ(0, s.ErrorCode());
    EXPECT_EQ(std::string("\x04\x01\x10\x92\x7f\x00\x00\x01netlib\0", 15), request);
    EXPECT_EQ("ping\n", roundTrip(s));
}

TEST_F(ClientSocketTest, ProxyListEntriesAsATable) {
    ScriptServer target(echoOnce, 4);
    std::string request;
    ScriptServer refusing(socksServer(91, 0, &request));
    const std::string refusingEntry = "socks:127.0.0.1:" + std::to_string(refusing.port());
    const std::string closed = std::to_string(nettest::closedLoopbackPort());
    struct CaseT {
        std::string proxy;
        ErrorT expected;
    } cases[] = {
        {refusingEntry + ",direct", 0},          // refused by rule, then direct
        {"socks:127.0.0.1:" + closed, c_refused},  // the only attempt fails
        {"socks:127.0.0.1,direct", 0},             // no port: "socks" (1080), then direct
        {"socks:no-such-host.invalid:1080", 0},    // not resolved: no attempt, direct
        {"none, at all", 0},                       // no usable entry: direct
    };
    for (const CaseT& c : cases) {
        netif.prefs["Proxy"] = c.proxy;
        ClientSocketC s(local, static_cast<PortT>(target.port()), nullptr, nullptr, 0);
        EXPECT_EQ(c.expected, s.ErrorCode()) << c.proxy;
        if (c.expected == 0) {
            EXPECT_EQ("ping\n", roundTrip(s)) << c.proxy;
        }
    }
}

TEST_F(ClientSocketTest, SocksRefusalWithoutDirectFails) {
    std::string request;
    ScriptServer refusing(socksServer(91, 0, &request));
    netif.prefs["Proxy"] = "socks:127.0.0.1:" + std::to_string(refusing.port());
    ClientSocketC s(local, 4242, nullptr, nullptr, 0);
    EXPECT_EQ(c_errNetProxyRefused, s.ErrorCode());
    EXPECT_EQ(-1, s.fd);
}

// An HTTP proxy that answers CONNECT with `answer` in pieces of `piece`
// bytes (0: whole), then echoes.
ScriptServer::ScriptT connectProxy(std::string answer, size_t piece, std::string* request) {
    return [answer, piece, request](int fd) {
        *request = ScriptServer::readUntil(fd, "\r\n\r\n");
        if (answer.empty()) {
            ScriptServer::waitClose(fd, 4000);
            return;
        }
        const size_t step = piece == 0 ? answer.size() : piece;
        for (size_t at = 0; at < answer.size(); at += step) {
            ScriptServer::writeAll(fd, answer.substr(at, step));
            if (piece != 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        echoOnce(fd);
    };
}

TEST_F(ClientSocketTest, ConnectTunnelAnswersAsATable) {
    const std::string ok = "HTTP/1.0 200 Connection established\r\n\r\n";
    struct CaseT {
        const char* name;
        std::string answer;
        size_t piece;
        ErrorT expected;
    } cases[] = {
        {"200 whole", ok, 0, 0},
        {"200 in 1-byte pieces", ok, 1, 0},
        {"200 with headers, 3-byte pieces", "HTTP/1.1 200 OK\r\nProxy-Agent: x\r\n\r\n", 3, 0},
        {"407", "HTTP/1.0 407 Proxy Authentication Required\r\n\r\n", 0, c_errNetProxyRefused},
        {"header of 4097 bytes", "HTTP/1.0 200 OK\r\nX: " + std::string(4097, 'a') + "\r\n\r\n", 0,
         c_errNetProxyRefused},
        {"not HTTP", "SSH-2.0-OpenSSH\r\n\r\n", 0, c_errNetProxyRefused},
        {"silence", "", 0, c_errNetConnectTimeout},
    };
    netif.seconds = 1;
    for (const CaseT& c : cases) {
        std::string request;
        ScriptServer proxy(connectProxy(c.answer, c.piece, &request));
        InetAddressC target("127.0.0.1", true);
        ClientSocketC s(target, 8443, nullptr, &local, static_cast<PortT>(proxy.port()));
        EXPECT_EQ("CONNECT 127.0.0.1:8443 HTTP/1.0\r\n\r\n", request) << c.name;
        EXPECT_EQ(c.expected, s.ErrorCode()) << c.name;
        if (c.expected == 0) {
            EXPECT_EQ("ping\n", roundTrip(s)) << c.name;
        } else {
            EXPECT_EQ(-1, s.fd) << c.name;
        }
    }
}

// A proxy that trickles its answer, one byte a second (under the idle
// limit of TimeoutWait 2), after reading the request with read.
ScriptServer::ScriptT tricklingProxy(std::function<void(int)> read, std::string answer) {
    return [read, answer](int fd) {
        read(fd);
        for (char c : answer) {
            ScriptServer::waitClose(fd, 1000);
            if (::send(fd, &c, 1, MSG_NOSIGNAL) != 1) return;
        }
        ScriptServer::waitClose(fd, 2000);
    };
}

std::string s_words;

// The whole CONNECT answer and the whole SOCKS grant are due within
// TimeoutWait of the request, however steadily their bytes come: without
// that deadline each would hold the connect for a byte's wait per byte.
TEST_F(ClientSocketTest, AProxysTrickledAnswerEndsAtTimeoutWait) {
    const NetWarningSinkT before =
        NetSetWarningSink([](NetNoteKindT, const std::string& text) { s_words += text + "\n"; });
    const std::string longOk = "HTTP/1.0 200 Connection established\r\nProxy-Agent: trickle\r\n\r\n";
    struct CaseT {
        const char* name;
        bool socks;
        std::string answer;
        std::string words;
    } cases[] = {
        {"CONNECT answer", false, longOk, "Time-out: the proxy 127.0.0.1:PORT for the tunnel to 127.0.0.1:8443"},
        {"SOCKS 4 grant", true, std::string("\0\x5a\0\0\0\0\0\0", 8),
         "Time-out: the SOCKS server 127.0.0.1:PORT for the connection to 127.0.0.1:4242"},
    };
    const StreamTimeT timeout = netif.seconds;
    for (const CaseT& c : cases) {
        SCOPED_TRACE(c.name);
        s_words.clear();
        ScriptServer proxy(tricklingProxy(
            [&c](int fd) {
                if (c.socks) {
                    ScriptServer::readCount(fd, 15);
                } else {
                    ScriptServer::readUntil(fd, "\r\n\r\n");
                }
            },
            c.answer));
        InetAddressC target("127.0.0.1", true);
        const auto start = std::chrono::steady_clock::now();
        ErrorT code = 0;
        if (c.socks) {
            netif.prefs["Proxy"] = "socks:127.0.0.1:" + std::to_string(proxy.port());
            ClientSocketC s(target, 4242, nullptr, nullptr, 0);
            code = s.ErrorCode();
            netif.prefs.erase("Proxy");
        } else {
            ClientSocketC s(target, 8443, nullptr, &local, static_cast<PortT>(proxy.port()));
            code = s.ErrorCode();
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_EQ(c_errNetConnectTimeout, code);
        EXPECT_LT(seconds, 3.0 * static_cast<double>(timeout));
        std::string words = c.words;
        words.replace(words.find("PORT"), 4, std::to_string(proxy.port()));
        EXPECT_NE(std::string::npos,
                  s_words.find(words + " sent no complete answer within " + std::to_string(timeout) +
                               " seconds (TimeoutWait)"))
            << s_words;
    }
    NetSetWarningSink(before);
}

TEST_F(ClientSocketTest, ConnectRefusesAHostNameThatWouldSplitTheLine) {
    std::string request;
    ScriptServer proxy(connectProxy("HTTP/1.0 200 OK\r\n\r\n", 0, &request));
    InetAddressC target("evil.example X-Injected:", true);
    ClientSocketC s(target, 443, nullptr, &local, static_cast<PortT>(proxy.port()));
    EXPECT_EQ(c_errNetProxyRefused, s.ErrorCode());
    EXPECT_EQ(std::string::npos, request.find("X-Injected"));
}

TEST_F(ClientSocketTest, AStallMidLineEndsTheReadWithTheIdleCode) {
    netif.seconds = 1;
    ScriptServer server([](int fd) {
        ScriptServer::writeAll(fd, "HTTP/1.0 200 partial line");
        ScriptServer::waitClose(fd, 5000);
    });
    RecordingWatcher w(SN_Error | SN_Read);
    ClientSocketC* s = new ClientSocketC(local, static_cast<PortT>(server.port()), nullptr, nullptr, 0);
    ASSERT_EQ(0, s->ErrorCode());
    BufferedStreamC b(s, 512, &w);
    b.SetParam(SR_UseTimeout, "True");
    char line[256];
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(-1, b.read(line, sizeof line));
    EXPECT_EQ(c_errNetIdle, s->ErrorCode());
    EXPECT_EQ(c_errNetIdle, w.lastParam(SN_Error));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
}

TEST_F(ClientSocketTest, APeerThatStopsReadingEndsTheSendWithTheIdleCode) {
    netif.seconds = 1;
    ScriptServer server([](int fd) { std::this_thread::sleep_for(std::chrono::seconds(5)); (void)fd; });
    ClientSocketC s(local, static_cast<PortT>(server.port()), nullptr, nullptr, 0);
    ASSERT_EQ(0, s.ErrorCode());
    const std::string block(1 << 20, 'b');
    sxoff_t r = 0;
    for (int i = 0; i < 64 && r >= 0; ++i) r = s.write(block.data(), static_cast<sxoff_t>(block.size()));
    EXPECT_EQ(-1, r);
    EXPECT_EQ(c_errNetIdle, s.ErrorCode());
}

}  // namespace
