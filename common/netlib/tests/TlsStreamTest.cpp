// The TLS stream itself over a client socket to the TLS peer: nothing of
// the application leaves before the server passed every check, and a
// failed check ends the stream with its code.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>
#include <string>
#include <vector>

#include "NetTestSupport.h"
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

// A server that ended the connection after its answer, met by later
// writes: the first goes out, the server's system resets the connection,
// and the next write fails as a dropped connection in words of its own
// (the HTTP engine tries such a request again), told to the watcher, not
// as an end in the handshake, which was over long before.
TEST_F(TlsStreamTest, AWriteAfterTheServerEndedIsADroppedConnection) {
    DAEMON_REQUIRED("openssl");
    getOpenSSL(1)->SetLibraryPath(NETLIB_TLS_MODULE_DIR);
    testsupport::TestCaC ca(nettest::closedLoopbackPort());
    ASSERT_TRUE(ca.Make({"good"})) << ca.Log();
    // The process keeps the trust of the first test's authority: this
    // stream checks nothing, the end of the connection is what counts.
    netif.prefs["CheckServerCertificate"] = "false";
    nettest::TlsPeerC peer(ca.Chain("good"), ca.Key("good"), nettest::TlsPeerC::EndAfterAnswer);
    ASSERT_TRUE(peer.Ok());
    const std::string request = "PUT /x HTTP/1.1\r\nHost: localhost\r\nContent-Length: 0\r\n\r\n";
    ClientSocketC* socket = new ClientSocketC(local, static_cast<PortT>(peer.Port()), nullptr, nullptr, 0);
    ASSERT_EQ(0u, socket->ErrorCode());
    nettest::RecordingWatcher w(SN_Error);
    OpenSSLStreamC* tls = static_cast<OpenSSLStreamC*>(OpenSSLStreamC::Wrap(socket, nullptr, "localhost"));
    tls->SetWatcher(&w);
    ASSERT_EQ(static_cast<sxoff_t>(request.size()), tls->write(request.data(), static_cast<sxoff_t>(request.size())));
    char answer[256] = {0};
    ASSERT_GT(tls->read(answer, sizeof answer - 1), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // the peer's close is in
    const sxoff_t w1 = tls->write(request.data(), static_cast<sxoff_t>(request.size()));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // and its reset
    const sxoff_t w2 = w1 < 0 ? w1 : tls->write(request.data(), static_cast<sxoff_t>(request.size()));
    EXPECT_EQ(-1, w2);
    // A socket that names the broken pipe itself leaves that code instead.
    const ErrorT code = tls->ErrorCode();
    EXPECT_TRUE(code == c_errNetTlsSendEnded || code == static_cast<ErrorT>(errnoResult(EPIPE))) << std::hex << code;
    EXPECT_EQ(static_cast<long>(code), w.lastParam(SN_Error));
    EXPECT_EQ(SSL_Closed, tls->State());
    tls->SetWatcher(nullptr);
    tls->Destroy();
    netif.prefs.erase("CheckServerCertificate");
}

}  // namespace
