// Client sockets through a real HTTP proxy: tinyproxy started on loopback by
// the harness, tunnelling to a scripted echo server.
#include <gtest/gtest.h>

#include <string>

#include "NetTestSupport.h"
#include "ScriptServer.h"
#include "common/netlib/ClientSocketC.h"
#include "common/testsupport/servers/DaemonC.h"

using nettest::ScriptServer;

namespace {

class ProxyDaemonTest : public nettest::LoopbackTest {};

void echo(int fd) {
    ScriptServer::writeAll(fd, ScriptServer::readUntil(fd, "\n"));
    ScriptServer::waitClose(fd, 2000);
}

TEST_F(ProxyDaemonTest, TinyproxyTunnelsToAnAllowedPortAndRefusesOthers) {
    DAEMON_REQUIRED("tinyproxy");
    netif.seconds = 5;
    ScriptServer target(echo, 1);
    const int forbidden = nettest::closedLoopbackPort();
    testsupport::TinyproxyC proxy;
    ASSERT_TRUE(proxy.Start({target.port()})) << proxy.Log();

    ClientSocketC s(local, static_cast<PortT>(target.port()), nullptr, &local,
                    static_cast<PortT>(proxy.Port()));
    ASSERT_EQ(0, s.ErrorCode()) << proxy.Log();
    ASSERT_EQ(5, s.write("ping\n", 5));
    char b[16];
    const sxoff_t r = s.read(b, sizeof b);
    EXPECT_EQ("ping\n", std::string(b, r > 0 ? static_cast<size_t>(r) : 0));

    ClientSocketC refused(local, static_cast<PortT>(forbidden), nullptr, &local,
                          static_cast<PortT>(proxy.Port()));
    EXPECT_EQ(c_errNetProxyRefused, refused.ErrorCode());
    EXPECT_EQ(-1, refused.fd);
}

}  // namespace
