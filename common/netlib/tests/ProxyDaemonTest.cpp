// Client sockets through real proxies started on loopback by the harness:
// tinyproxy and squid for CONNECT tunnels, hpsockd for SOCKS 4, each in front
// of a scripted echo server.
#include <gtest/gtest.h>

#include <string>

#include "NetTestSupport.h"
#include "ScriptServer.h"
#include "common/netlib/ClientSocketC.h"
#include "common/netlib/NetWarning.h"
#include "common/testsupport/servers/DaemonC.h"
#include "common/testsupport/servers/HpsockdC.h"
#include "common/testsupport/servers/SquidC.h"

using nettest::ScriptServer;

namespace {

class ProxyDaemonTest : public nettest::LoopbackTest {};

// Serves a single line per connection, then waits up to two seconds for the client to close, so
// that the client's read is not cut off by the server leaving first.
void echo(int fd) {
    ScriptServer::writeAll(fd, ScriptServer::readUntil(fd, "\n"));
    ScriptServer::waitClose(fd, 2000);
}

// A line through a connected socket comes back from the echo server.
void expectEcho(ClientSocketC& s) {
    // ASSERT here leaves only this helper; the calling test goes on after a failure.
    ASSERT_EQ(5, s.write("ping\n", 5));
    char b[16];
    const sxoff_t r = s.read(b, sizeof b);
    // A failed read returns a negative count, which would become a huge length when cast, so it is
    // taken as an empty string.
    EXPECT_EQ("ping\n", std::string(b, r > 0 ? static_cast<size_t>(r) : 0));
}

TEST_F(ProxyDaemonTest, TinyproxyTunnelsToAnAllowedPortAndRefusesOthers) {
    DAEMON_REQUIRED("tinyproxy");
    netif.seconds = 5;
    ScriptServer target(echo, 1);
    const int forbidden = nettest::closedLoopbackPort();
    // The proxy is started with the target's port as the only allowed one, which puts the
    // forbidden port outside its list.
    testsupport::TinyproxyC proxy;
    ASSERT_TRUE(proxy.Start({target.port()})) << proxy.Log();

    // The constructor takes the destination first and the proxy last, and it connects at once, so
    // the error code is ready on the next line.
    ClientSocketC s(local, static_cast<PortT>(target.port()), nullptr, &local,
                    static_cast<PortT>(proxy.Port()));
    ASSERT_EQ(0, s.ErrorCode()) << proxy.Log();
    expectEcho(s);

    ClientSocketC refused(local, static_cast<PortT>(forbidden), nullptr, &local,
                          static_cast<PortT>(proxy.Port()));
    EXPECT_EQ(c_errNetProxyRefused, refused.ErrorCode());
    // A refused tunnel must leave no open descriptor behind in the object.
    EXPECT_EQ(-1, refused.fd);
}

TEST_F(ProxyDaemonTest, SquidTunnelsAndAsksCredentialsWith407) {
    DAEMON_REQUIRED("squid");
    netif.seconds = 10;
    ScriptServer target(echo, 1);
    testsupport::SquidC open_proxy;
    ASSERT_TRUE(open_proxy.Start()) << open_proxy.Log() << open_proxy.ErrorLog();
    ClientSocketC s(local, static_cast<PortT>(target.port()), nullptr, &local,
                    static_cast<PortT>(open_proxy.Port()));
    ASSERT_EQ(0, s.ErrorCode()) << open_proxy.ErrorLog();
    expectEcho(s);

    // A proxy that asks a login: the CONNECT carries it; without one, or
    // with a wrong one, squid answers 407, the socket closes and the words
    // say which.
    testsupport::SquidC auth_proxy;
    ASSERT_TRUE(auth_proxy.Start("agent", "s3cret")) << auth_proxy.Log() << auth_proxy.ErrorLog();
    ScriptServer second(echo, 1);
    // The last argument is the whole login value, with its scheme word, that goes out with the
    // CONNECT.
    ClientSocketC logged_in(local, static_cast<PortT>(second.port()), nullptr, &local,
                            static_cast<PortT>(auth_proxy.Port()), "Basic YWdlbnQ6czNjcmV0");
    ASSERT_EQ(0, logged_in.ErrorCode()) << auth_proxy.ErrorLog();
    expectEcho(logged_in);
    // The user name in squid's access log proves that the tunnel went through this proxy under
    // that login, and not around it.
    EXPECT_NE("", auth_proxy.AccessLogLine(" agent")) << auth_proxy.ErrorLog();
    const std::string proxy = "The proxy 127.0.0.1:" + std::to_string(auth_proxy.Port());
    // Both rows end in the same error code, so only the warning text tells a missing login from a
    // wrong one.
    const struct {
        const char* m_login;
        std::string m_words;
    } cases[] = {
        {"", proxy + " asks a login for the tunnel to 127.0.0.1:" + std::to_string(target.port()) +
                 " ('HTTP/1.1 407 Proxy Authentication Required') and none is configured"},
        {"Basic YWdlbnQ6d3Jvbmc=", proxy + " refused the login for the tunnel to 127.0.0.1:" +
                                       std::to_string(target.port()) + " ('HTTP/1.1 407 Proxy Authentication Required')"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_login);
        // The sink lambda captures nothing and can reach the text only through static storage.
        // That storage outlives each pass, so it is cleared before the next.
        static std::string s_words;
        s_words.clear();
        // The sink has to be in place before the socket is built, because the constructor itself
        // connects and warns. The earlier sink is put back straight after, before any check.
        const NetWarningSinkT before =
            NetSetWarningSink([](NetNoteKindT, const std::string& text) { s_words += text + "\n"; });
        ClientSocketC refused(local, static_cast<PortT>(target.port()), nullptr, &local,
                              static_cast<PortT>(auth_proxy.Port()), c.m_login);
        NetSetWarningSink(before);
        EXPECT_EQ(c_errNetProxyRefused, refused.ErrorCode());
        EXPECT_EQ(-1, refused.fd);
        EXPECT_NE(std::string::npos, s_words.find(c.m_words)) << s_words;
        // Both encoded logins begin with these characters, so this one search shows that neither
        // is written into the warnings.
        EXPECT_EQ(std::string::npos, s_words.find("YWdlbnQ")) << s_words;
    }
    EXPECT_NE("", auth_proxy.AccessLogLine("TCP_DENIED/407")) << auth_proxy.ErrorLog();
}

TEST_F(ProxyDaemonTest, SocksServerGrantsOrRefusesByRuleAndDirectFollows) {
    DAEMON_REQUIRED("hpsockd");
    netif.seconds = 5;
    ScriptServer allowed(echo, 1);
    ScriptServer blocked(echo, 2);
    testsupport::HpsockdC socks;
    // The server is started with the port it must block; the other target falls under its pass
    // rule.
    ASSERT_TRUE(socks.Start(blocked.port())) << socks.Log();
    const std::string entry = "socks:127.0.0.1:" + std::to_string(socks.Port());

    struct CaseT {
        const char* name;
        std::string proxy;
        const ScriptServer* target;
        ErrorT error;
    } cases[] = {
        {"pass rule", entry, &allowed, 0},
        {"block rule", entry, &blocked, c_errNetProxyRefused},
        {"block rule, then direct", entry + ",direct", &blocked, 0},
    };
    for (const CaseT& c : cases) {
        // Here the proxy comes from the preference, and the constructor gets no proxy address. The
        // entries of the list are tried in order, so with direct at the end a refusal by the SOCKS
        // server leads on to a plain connect.
        netif.prefs["Proxy"] = c.proxy;
        ClientSocketC s(local, static_cast<PortT>(c.target->port()), nullptr, nullptr, 0);
        ASSERT_EQ(c.error, s.ErrorCode()) << c.name << "\n" << socks.Log();
        // Only a successful case has a connection to the echo server; a refused socket has nothing
        // to write to.
        if (c.error == 0) expectEcho(s);
    }
    EXPECT_EQ(1, allowed.accepted());
    EXPECT_EQ(1, blocked.accepted());  // only the direct connect reached it
    // The usage log names both requests: the one granted, the one its rule denied.
    for (const ScriptServer* target : {&allowed, &blocked}) {
        // The colons on both sides keep a port from matching as part of a longer number, as 808
        // would within 8080.
        const std::string request = ":127.0.0.1:" + std::to_string(target->port()) + ":";
        EXPECT_NE(std::string::npos, socks.Log().find(request)) << socks.Log();
    }
}

}  // namespace
