// The TLS stream itself over a client socket to the TLS peer: nothing of
// the application leaves before the server passed every check, and a
// failed check ends the stream with its code.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ScriptServer.h"
#include "TlsPeer.h"
#include "common/netlib/ClientSocketC.h"
#include "common/netlib/OpenSSLStreamC.h"
#include "common/openssl/proxy/OpenSSLI.h"
#include "common/testsupport/servers/DaemonC.h"
#include "common/testsupport/servers/TestCaC.h"

namespace {

class TlsStreamTest : public nettest::LoopbackTest {};

struct StreamCaseT {
    const char* m_kind;
    const char* m_host;
    ErrorT m_error;  // 0: the request goes through
};

// One test for every case: the process keeps the context (and its trust)
// it made at the first stream.
TEST_F(TlsStreamTest, ApplicationBytesMoveOnlyAfterTheChecks) {
    DAEMON_REQUIRED("openssl");
    getOpenSSL(1)->SetLibraryPath(NETLIB_TLS_MODULE_DIR);
    ASSERT_TRUE(OpenSSLStreamC::IsSupported());
    const std::string request =
        "PUT /x HTTP/1.1\r\nHost: localhost\r\nAuthorization: Basic c2VjcmV0\r\nContent-Length: 0\r\n\r\n";
    const std::vector<StreamCaseT> cases = {
        {"good", "localhost", 0},
        {"good", "127.0.0.1", 0},
        {"expired", "localhost", 0xE1BBFC0A},
        {"wronghost", "localhost", c_errTlsHostMismatch},
        {"good", "", c_errTlsHostMismatch},  // no host to check against
    };
    testsupport::TestCaC ca(nettest::closedLoopbackPort());
    std::vector<std::string> kinds;
    for (const StreamCaseT& c : cases) kinds.push_back(c.m_kind);
    ASSERT_TRUE(ca.Make(kinds)) << ca.Log();
    netif.prefs["SSLCACertificateFile"] = ca.CaBundle();
    netif.prefs["CheckCertificateRevocation"] = "false";
    for (const StreamCaseT& c : cases) {
        nettest::TlsPeerC peer(ca.Chain(c.m_kind), ca.Key(c.m_kind));
        ASSERT_TRUE(peer.Ok());
        ClientSocketC* socket = new ClientSocketC(local, static_cast<PortT>(peer.Port()), nullptr, nullptr, 0);
        ASSERT_EQ(0u, socket->ErrorCode());
        OpenSSLStreamC* tls = static_cast<OpenSSLStreamC*>(OpenSSLStreamC::Wrap(socket, nullptr, c.m_host));
        EXPECT_EQ(SSL_Connect, tls->State()) << c.m_kind;
        EXPECT_FALSE(tls->Writable()) << c.m_kind;
        const sxoff_t w = tls->write(request.data(), static_cast<sxoff_t>(request.size()));
        if (c.m_error == 0) {
            EXPECT_EQ(static_cast<sxoff_t>(request.size()), w) << c.m_kind << " " << c.m_host;
            EXPECT_EQ(SSL_Data, tls->State());
            EXPECT_TRUE(tls->Writable());
            char answer[256] = {0};
            ASSERT_GT(tls->read(answer, sizeof answer - 1), 0) << c.m_host;
            EXPECT_EQ(0, strncmp(answer, "HTTP/1.1 201", 12)) << answer;
            EXPECT_NE(std::string::npos, peer.Received().find("Authorization: Basic c2VjcmV0"));
        } else {
            EXPECT_EQ(-1, w) << c.m_kind;
            EXPECT_EQ(c.m_error, tls->ErrorCode()) << c.m_kind << " " << c.m_host;
            EXPECT_EQ(SSL_Closed, tls->State()) << c.m_kind;
            EXPECT_FALSE(tls->Writable());
            char answer[16];
            EXPECT_EQ(-1, tls->read(answer, sizeof answer));
            EXPECT_EQ("", peer.Received()) << c.m_kind;
        }
        tls->Destroy();
    }
}

}  // namespace
