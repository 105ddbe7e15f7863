// test-unit: alone (file-local names shared with other tests)
// The transfer facade and the remote lister against real servers on
// loopback: nginx WebDAV (open, with Basic, with a location answering 500)
// and vsftpd.
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "NetKitSupport.h"
#include "common/testsupport/ErrBufFixture.h"
#include "common/testsupport/ErrorRecords.h"
#include "common/testsupport/servers/ApacheC.h"
#include "common/testsupport/servers/NginxC.h"
#include "common/testsupport/servers/TestCaC.h"
#include "common/testsupport/servers/VsftpdC.h"
#include "common/openssl/proxy/OpenSSLI.h"
#include "envlib/env_EnvironmentC.h"
#include "sxklib/SXContextC.h"
#include "sxklib/SxkNetErrors.h"
#include "sxklib/SxkNetFileListSinkC.h"
#include "sxklib/SxkNetTransFileC.h"

namespace {

StringC s(const std::string& t) { return StringC(t.c_str(), StringC::CC_SYS8); }

std::set<std::string> names(FileNameArrayC* list) {
    std::set<std::string> n;
    for (size_t i = 0; i < list->size(); ++i) n.insert(kittest::text((*list)[i]));
    return n;
}

class NetTransFileServerTest : public kittest::FacadeTest {
protected:
    void SetUp() override {
        FacadeTest::SetUp();
        kittest::writeFile(m_dir + "/tree/a.txt", "alpha");
        kittest::writeFile(m_dir + "/tree/sub/b.txt", "bravo");
        kittest::writeFile(m_dir + "/tree/sub/deeper/c.txt", std::string(40000, 'c'));
    }
    // Send the tree, list it back, remove it: the same on every server.
    void roundTrip(const std::string& remote, const std::string& served) {
        EXPECT_EQ(3, m_net->SendDir(remote.c_str(), (m_dir + "/tree").c_str(), true))
            << testsupport::lastText();
        EXPECT_EQ("bravo", kittest::readFile(served + "/sub/b.txt"));
        EXPECT_EQ(std::string(40000, 'c'), kittest::readFile(served + "/sub/deeper/c.txt"));
        EXPECT_TRUE(m_net->SendFile(remote.c_str(), (m_dir + "/tree/a.txt").c_str(), "again.txt",
                                    true));
        EXPECT_EQ("alpha", kittest::readFile(served + "/again.txt"));
        SxkNetFileListSinkC sink;
        EXPECT_EQ(0u, m_net->ListDir(s(remote), StringC(), &sink, true)) << testsupport::lastText();
        EXPECT_EQ((std::set<std::string>{"a.txt", "again.txt", "sub/b.txt", "sub/deeper/c.txt"}),
                  names(sink.GetFileList()));
        EXPECT_EQ((std::set<std::string>{"sub", "sub/deeper"}), names(sink.GetDirectoryList()));
        EXPECT_EQ(0u, m_net->RetrieveFile((remote + "/sub/b.txt").c_str(),
                                          (m_dir + "/back.txt").c_str()));
        EXPECT_EQ("bravo", kittest::readFile(m_dir + "/back.txt"));
        EXPECT_EQ(0u, m_net->RemoveDir(s(remote), StringC(), true, false)) << testsupport::lastText();
        EXPECT_FALSE(std::filesystem::exists(served));
        EXPECT_TRUE(testsupport::recordedCodes().empty()) << testsupport::lastText();
    }
};

TEST_F(NetTransFileServerTest, WebDavOnNginx) {
    DAEMON_REQUIRED("nginx");
    DAEMON_REQUIRED("nginx-dav-ext");
    testsupport::NginxC web;
    testsupport::NginxOptionsT o;
    o.locations = "location /fail/ { return 500; }\n"
                  "location /quota/ { root " + web.Root() + "; dav_methods PUT; "
                  "create_full_put_path on; client_max_body_size 100; }\n";
    ASSERT_TRUE(web.Start(o)) << web.Log();
    ASSERT_TRUE(m_net->ConnectOpen(web.Url("").c_str(), "", "", "http"));
    roundTrip("/up/tree", web.Root() + "/up/tree");
    // A location with a quota: a file over it is refused, one under it goes.
    kittest::writeFile(m_dir + "/small.txt", "tiny");
    EXPECT_TRUE(m_net->SendFile("/quota", (m_dir + "/small.txt").c_str(), "small.txt", true));
    EXPECT_EQ("tiny", kittest::readFile(web.Root() + "/quota/small.txt"));
    EXPECT_FALSE(m_net->SendFile("/quota", (m_dir + "/tree/sub/deeper/c.txt").c_str(), "c.txt",
                                 true));
    EXPECT_EQ(c_errSxkTransfer, testsupport::lastCode());
    EXPECT_FALSE(std::filesystem::exists(web.Root() + "/quota/c.txt"));
    // A location answering 500: the first file fails, the walk stops there.
    buf()->reset();
    EXPECT_EQ(0, m_net->SendDir("/fail/x", (m_dir + "/tree").c_str(), true));
    EXPECT_EQ(c_errSxkRemoteDir, testsupport::lastCode());
    size_t puts = 0;
    for (const std::string& line : web.AccessLog(1)) {
        if (line.find("/fail/") != std::string::npos && line.find(" PUT ") != std::string::npos) {
            ++puts;
        }
    }
    EXPECT_EQ(0u, puts);
    // Sending a single file there: the folder test and the MKCOL meet the
    // 500, which the first entry names; no PUT is sent.
    buf()->reset();
    EXPECT_FALSE(m_net->SendFile("/fail", (m_dir + "/tree/a.txt").c_str(), "a.txt", true));
    EXPECT_EQ(c_errSxkRemoteDir, testsupport::lastCode());
    ASSERT_GE(buf()->count(), 2u);
    EXPECT_EQ(0xE05001F4u, buf()->get(0)->error());
    EXPECT_NE(std::string::npos, testsupport::str(buf()->get(0)->message()).find("500 Internal Server Error"))
        << testsupport::str(buf()->get(0)->message());
    for (const std::string& line : web.AccessLog(1)) EXPECT_EQ(std::string::npos, line.find(" PUT /fail/"));
}

TEST_F(NetTransFileServerTest, ThroughTheFacadesProxy) {
    DAEMON_REQUIRED("nginx");
    DAEMON_REQUIRED("nginx-dav-ext");
    DAEMON_REQUIRED("tinyproxy");
    testsupport::NginxC web;
    ASSERT_TRUE(web.Start()) << web.Log();
    testsupport::TinyproxyC proxy;
    ASSERT_TRUE(proxy.Start({})) << proxy.Log();
    // Nobody at the proxy's address: nothing goes direct. (The registry runs
    // on the preferences of the facade that started it: the fixture's goes
    // first.)
    const int dead = testsupport::freeLoopbackPort();
    m_net.reset();
    kittest::dropNetworkLeftovers();
    m_net.reset(new SxkNetTransFileC(NET_ACCESS_DEFAULT,
                                     ("http://127.0.0.1:" + std::to_string(dead)).c_str(), nullptr));
    ASSERT_TRUE(m_net->ConnectOpen(web.Url("").c_str(), "", "", "http"));
    EXPECT_FALSE(m_net->SendFile("/px", (m_dir + "/tree/a.txt").c_str(), "a.txt", true));
    EXPECT_FALSE(std::filesystem::exists(web.Root() + "/px/a.txt"));
    m_net.reset();
    kittest::dropNetworkLeftovers();
    buf()->reset();
    // Through tinyproxy the file arrives.
    m_net.reset(new SxkNetTransFileC(NET_ACCESS_DEFAULT,
                                     ("http://127.0.0.1:" + std::to_string(proxy.Port())).c_str(),
                                     nullptr));
    ASSERT_TRUE(m_net->ConnectOpen(web.Url("").c_str(), "", "", "http"));
    EXPECT_TRUE(m_net->SendFile("/px", (m_dir + "/tree/a.txt").c_str(), "a.txt", true))
        << testsupport::lastText();
    EXPECT_EQ("alpha", kittest::readFile(web.Root() + "/px/a.txt"));
}

TEST_F(NetTransFileServerTest, HttpsWithATestCa) {
    DAEMON_REQUIRED("nginx");
    DAEMON_REQUIRED("nginx-dav-ext");
    DAEMON_REQUIRED("openssl");
#ifndef SXK_TLS_MODULE_DIR
    GTEST_SKIP() << "no TLS module in this build";
#else
    getOpenSSL(1)->SetLibraryPath(SXK_TLS_MODULE_DIR);
#endif
    testsupport::TestCaC ca(testsupport::freeLoopbackPort());
    ASSERT_TRUE(ca.Make({"good", "wronghost"})) << ca.Log();
    // The TLS settings come from the task's environment.
    static env_EnvironmentC s_env;
    s_env.SetIfNotFixed(s("SSLCACertificateFile"), s(ca.CaBundle()));
    s_env.SetIfNotFixed(s("CheckCertificateRevocation"), s("false"));
    SXContextC::Current().SetEnv(s_env);
    for (const char* kind : {"good", "wronghost"}) {
        buf()->reset();
        testsupport::NginxC web;
        testsupport::NginxOptionsT o;
        o.cert = ca.Chain(kind);
        o.key = ca.Key(kind);
        ASSERT_TRUE(web.Start(o)) << web.Log();
        ASSERT_TRUE(m_net->ConnectOpen(web.Url("").c_str(), "", "", "HTTPS"));
        EXPECT_EQ(NET_PROTOCOL_HTTPS, m_net->m_Protocol);
        const bool good = std::string(kind) == "good";
        EXPECT_EQ(good, m_net->SendFile("/tls", (m_dir + "/tree/a.txt").c_str(), "a.txt", true) != 0)
            << kind << " " << testsupport::lastText();
        EXPECT_EQ(good, std::filesystem::exists(web.Root() + "/tls/a.txt")) << kind;
        if (!good) {
            // The refusal names the host the certificate does not name.
            ASSERT_GT(buf()->count(), 0u);
            const std::string first = testsupport::str(buf()->get(0)->message());
            EXPECT_EQ(0u, first.find("The server's certificate does not name the host: '127.0.0.1' (https://"))
                << first;
        }
        m_net->ConnectClose();
        kittest::dropNetworkLeftovers();
    }
}

TEST_F(NetTransFileServerTest, BasicCredentialsOnNginx) {
    DAEMON_REQUIRED("nginx");
    DAEMON_REQUIRED("nginx-dav-ext");
    testsupport::NginxC web;
    testsupport::NginxOptionsT o;
    o.user = "agent";
    o.password = "s3cret";
    ASSERT_TRUE(web.Start(o)) << web.Log();
    ASSERT_TRUE(m_net->ConnectOpen(web.Url("").c_str(), "agent", "s3cret", "http"));
    EXPECT_TRUE(m_net->SendFile("/in", (m_dir + "/tree/a.txt").c_str(), "a.txt", true))
        << testsupport::lastText();
    EXPECT_EQ("alpha", kittest::readFile(web.Root() + "/in/a.txt"));
    // nginx logs a request after answering it: the line is waited for.
    EXPECT_NE("", web.AccessLogLine("PUT /in/a.txt 201 agent")) << web.Log();
    // A wrong password: refused, and the failure is the result.
    buf()->reset();
    ASSERT_TRUE(m_net->ConnectOpen(web.Url("").c_str(), "agent", "wrong", "http"));
    EXPECT_FALSE(m_net->SendFile("/in", (m_dir + "/tree/a.txt").c_str(), "b.txt", true));
    EXPECT_NE(0u, testsupport::lastCode());
    EXPECT_FALSE(std::filesystem::exists(web.Root() + "/in/b.txt"));
}

// Apache asks the login before it redirects a folder within itself (a
// rewrite of the folder's own configuration runs after the login): the
// location's login goes with the redirected requests, as with curl -L, and
// the file arrives at the new place.
TEST_F(NetTransFileServerTest, ALoginFollowsARedirectionWithinTheServer) {
    DAEMON_REQUIRED("apache2");
    testsupport::ApacheC web;
    const std::string rewrite =
        "Options +FollowSymLinks\nRewriteEngine On\nRewriteRule ^old/(.*)$ /new/$1 [R=307,L]\n";
    ASSERT_TRUE(web.Start("agent", "s3cret", rewrite)) << web.Log() << web.ErrorLog();
    ASSERT_TRUE(m_net->ConnectOpen(web.Url("").c_str(), "agent", "s3cret", "http"));
    EXPECT_TRUE(m_net->SendFile("/old/in", (m_dir + "/tree/a.txt").c_str(), "a.txt", true))
        << testsupport::lastText() << testing::PrintToString(web.AccessLog());
    EXPECT_EQ("alpha", kittest::readFile(web.Root() + "/new/in/a.txt"));
    EXPECT_NE("", web.AccessLogLine("PUT /new/in/a.txt 201 agent")) << web.Log();
}

TEST_F(NetTransFileServerTest, FtpOnVsftpd) {
    DAEMON_REQUIRED("vsftpd");
    if (geteuid() != 0) GTEST_SKIP() << "vsftpd chroots into its folder, which needs root";
    testsupport::VsftpdC ftp;
    ASSERT_TRUE(ftp.Start()) << ftp.Log() << ftp.ErrorLog();
    ASSERT_TRUE(m_net->ConnectOpen(ftp.Url("").c_str(), "", "", "ftp")) << testsupport::lastText();
    EXPECT_EQ(NET_PROTOCOL_FTP, m_net->m_Protocol);
    roundTrip("/upload/tree", ftp.Upload() + "/tree");
    // A folder the server says is not there (550) counts as removed.
    buf()->reset();
    EXPECT_EQ(0u, m_net->RemoveDir(s("/upload/never"), StringC(), true, false));
    // The facade's rename fails on FTP (no rename there).
    EXPECT_NE(0u, m_net->RenameDir(s("/upload/a"), s("/upload/b"), false));
}

TEST_F(NetTransFileServerTest, ConnectionRefused) {
    // An FTP location that nobody serves: the connection fails at once.
    const int port = testsupport::freeLoopbackPort();
    EXPECT_FALSE(m_net->ConnectOpen(("ftp://127.0.0.1:" + std::to_string(port)).c_str(), "", "",
                                    "ftp"));
    EXPECT_EQ(c_errSxkConnect, testsupport::lastCode());
    EXPECT_EQ("Error while attempting to connect to remote host", testsupport::lastText());
    EXPECT_FALSE(m_net->Connected());
}

}  // namespace
