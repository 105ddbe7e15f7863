// The loopback daemons and the test CA the transfer tests rely on, driven by
// curl and openssl: each launcher's server answers the way those tests
// expect (WebDAV, Basic, TLS with the CA's certificates, CRLs served).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/testsupport/RunTool.h"
#include "common/testsupport/servers/ApacheC.h"
#include "common/testsupport/servers/HttpFaultC.h"
#include "common/testsupport/servers/NginxC.h"
#include "common/testsupport/servers/PyFtpC.h"
#include "common/testsupport/servers/SquidC.h"
#include "common/testsupport/servers/TestCaC.h"
#include "common/testsupport/servers/VsftpdC.h"

using testsupport::runTool;

namespace {

// curl's status code for one request (extra arguments before the URL).
std::string curlStatus(std::vector<std::string> args, const std::string& url,
                       const std::string& out = "/dev/null") {
    std::vector<std::string> argv = {"curl", "-s", "-o", out, "-w", "%{http_code}", "--max-time", "10"};
    argv.insert(argv.end(), args.begin(), args.end());
    argv.push_back(url);
    return runTool(argv).m_out;
}

std::string writeTemp(const std::string& text) {
    char name[] = "/tmp/harness_body_XXXXXX";
    const int fd = mkstemp(name);
    EXPECT_LE(0, fd);
    EXPECT_EQ(static_cast<ssize_t>(text.size()), write(fd, text.data(), text.size()));
    close(fd);
    return name;
}

// Basic refuses a request without credentials; with them MKCOL, PUT and
// PROPFIND work, and one curl run of two requests keeps one connection.
template <class ServerT>
void expectWebDavBehindBasic(const ServerT& web) {
    const std::string body = writeTemp("inventory\n");
    EXPECT_EQ("401", curlStatus({"-T", body}, web.Url("/a.txt")));
    EXPECT_EQ("201", curlStatus({"-u", "agent:s3cret", "-X", "MKCOL"}, web.Url("/up/")));
    EXPECT_EQ("201", curlStatus({"-u", "agent:s3cret", "-T", body}, web.Url("/up/a.txt")));
    EXPECT_EQ("207", curlStatus({"-u", "agent:s3cret", "-X", "PROPFIND", "-H", "Depth: 1"}, web.Url("/up/")));
    EXPECT_EQ("inventory\n", testsupport::DaemonC::readText(web.Root() + "/up/a.txt"));
    unlink(body.c_str());

    runTool({"curl", "-s", "-o", "/dev/null", "-o", "/dev/null", "-u", "agent:s3cret", web.Url("/up/a.txt"),
             web.Url("/up/a.txt")});
    EXPECT_EQ(6u, web.AccessLog(6).size());
    EXPECT_EQ(5u, web.Connections(6));
}

TEST(ServerHarnessTest, NginxServesWebDavBehindBasicAndCountsConnections) {
    DAEMON_REQUIRED("nginx");
    DAEMON_REQUIRED("nginx-dav-ext");
    DAEMON_REQUIRED("curl");
    testsupport::NginxC web;
    testsupport::NginxOptionsT o;
    o.user = "agent";
    o.password = "s3cret";
    ASSERT_TRUE(web.Start(o)) << web.Log() << web.ErrorLog();
    expectWebDavBehindBasic(web);
}

TEST(ServerHarnessTest, ApacheServesWebDavBehindBasicAndCountsConnections) {
    DAEMON_REQUIRED("apache2");
    DAEMON_REQUIRED("curl");
    testsupport::ApacheC web;
    ASSERT_TRUE(web.Start("agent", "s3cret")) << web.Log() << web.ErrorLog();
    expectWebDavBehindBasic(web);
}

// A port taken between its choice and the daemon's start (here by a listener
// of the test's own, whose connections queue unanswered) is not mistaken for the
// daemon's: each launcher moves to a new port and serves there.
TEST(ServerHarnessTest, ATakenPortMovesTheDaemonToAFreeOne) {
    DAEMON_REQUIRED("nginx");
    DAEMON_REQUIRED("squid");
    DAEMON_REQUIRED("curl");
    const auto holdPort = [](int port) {
        const int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const sockaddr_in a = testsupport::loopbackAddress(port);
        const int one = 1;
        setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        EXPECT_EQ(0, bind(s, reinterpret_cast<const sockaddr*>(&a), sizeof a));
        EXPECT_EQ(0, listen(s, SOMAXCONN));
        return s;
    };
    testsupport::NginxC web;
    const int web_taken = web.Port();
    const int web_holder = holdPort(web_taken);
    ASSERT_TRUE(web.Start()) << web.Log() << web.ErrorLog();
    EXPECT_NE(web_taken, web.Port());
    EXPECT_FALSE(testsupport::portHeldByGroup(getpgrp(), web.Port()));
    EXPECT_EQ("404", curlStatus({}, web.Url("/missing.txt")));

    testsupport::SquidC proxy;
    const int proxy_taken = proxy.Port();
    const int proxy_holder = holdPort(proxy_taken);
    ASSERT_TRUE(proxy.Start()) << proxy.Log() << proxy.ErrorLog();
    EXPECT_NE(proxy_taken, proxy.Port());
    EXPECT_EQ("404", curlStatus({"-x", "http://127.0.0.1:" + std::to_string(proxy.Port())}, web.Url("/missing.txt")));
    EXPECT_TRUE(testsupport::portHeldByGroup(getpgrp(), proxy_taken));
    close(web_holder);
    close(proxy_holder);
}

TEST(ServerHarnessTest, TestCaCertificatesAndCrlsVerifyAsNamed) {
    DAEMON_REQUIRED("openssl");
    testsupport::TestCaC ca(8);
    ASSERT_TRUE(ca.Make()) << ca.Log();

    struct CaseT {
        const char* kind;
        const char* crl;  // "" checks no CRL
        const char* error;  // "" when the chain verifies
    } cases[] = {
        {"good", "", ""},
        {"expired", "", "certificate has expired"},
        {"notyet", "", "certificate is not yet valid"},
        {"selfsigned", "", "self-signed certificate"},
        {"revoked", "", ""},
        {"revoked", "current", ""},
        {"revoked", "revoking", "certificate revoked"},
        {"good", "revoking", ""},
        {"good", "expired", "CRL has expired"},
    };
    const std::string root = ca.Dir() + "/root.crl.pem";
    runTool({"openssl", "crl", "-inform", "DER", "-in", ca.Crl("root"), "-out", root});
    for (const CaseT& c : cases) {
        std::vector<std::string> argv = {"openssl", "verify", "-CAfile", ca.Root(), "-untrusted",
                                         ca.Intermediate()};
        if (*c.crl != '\0') {
            const std::string pem = ca.Dir() + "/check.crl.pem";
            runTool({"openssl", "crl", "-inform", "DER", "-in", ca.Crl(c.crl), "-out", pem});
            argv.insert(argv.end(), {"-crl_check_all", "-CRLfile", pem, "-CRLfile", root});
        }
        argv.push_back(ca.Cert(c.kind));
        const testsupport::ToolResultT r = runTool(argv, "", true);
        EXPECT_EQ(*c.error == '\0', r.m_status == 0) << c.kind << " " << c.crl << ": " << r.m_out;
        EXPECT_NE(std::string::npos, r.m_out.find(*c.error != '\0' ? c.error : ": OK")) << r.m_out;
    }

    const std::string text = runTool({"openssl", "x509", "-noout", "-text", "-in", ca.Cert("good")}).m_out;
    EXPECT_NE(std::string::npos, text.find("URI:http://127.0.0.1:8/intermediate.crl")) << text;
    EXPECT_NE(std::string::npos, text.find("DNS:localhost, IP Address:127.0.0.1")) << text;
    const std::string ip = runTool({"openssl", "x509", "-noout", "-ext", "subjectAltName", "-in",
                                    ca.Cert("iponly")}).m_out;
    EXPECT_EQ(std::string::npos, ip.find("DNS:")) << ip;
}

TEST(ServerHarnessTest, NginxServesTlsWithTheCaAndTheCrls) {
    DAEMON_REQUIRED("nginx");
    DAEMON_REQUIRED("curl");
    testsupport::NginxC crls;
    testsupport::TestCaC ca(crls.Port());
    ASSERT_TRUE(ca.Make({"good", "wronghost", "revoked"})) << ca.Log();  // "revoked" for "revoking"
    ASSERT_TRUE(ca.ServeCrls(crls.Root(), "revoking"));
    testsupport::NginxOptionsT plain;
    plain.dav = false;
    ASSERT_TRUE(crls.Start(plain)) << crls.Log() << crls.ErrorLog();

    const std::string fetched = ca.Dir() + "/fetched.crl";
    EXPECT_EQ("200", curlStatus({}, ca.CrlUrl(), fetched));
    EXPECT_EQ(testsupport::DaemonC::readText(ca.Crl("revoking")), testsupport::DaemonC::readText(fetched));

    for (const char* kind : {"good", "wronghost"}) {
        testsupport::NginxC web;
        testsupport::NginxOptionsT o;
        o.dav = false;
        o.cert = ca.Chain(kind);
        o.key = ca.Key(kind);
        ASSERT_TRUE(web.Start(o)) << web.Log() << web.ErrorLog();
        EXPECT_EQ(0u, web.Url().find("https://127.0.0.1:"));
        const std::string want = std::string(kind) == "good" ? "404" : "000";
        EXPECT_EQ(want, curlStatus({"--cacert", ca.Root()}, web.Url("/none"))) << kind;
        EXPECT_EQ("000", curlStatus({}, web.Url("/none"))) << kind;  // the system trust lacks our root
    }
}

TEST(ServerHarnessTest, VsftpdTakesAnonymousUploadsInItsUploadFolder) {
    DAEMON_REQUIRED("vsftpd");
    DAEMON_REQUIRED("curl");
    if (geteuid() != 0) GTEST_SKIP() << "vsftpd needs root";
    testsupport::VsftpdC ftp;
    ASSERT_TRUE(ftp.Start()) << ftp.Log() << ftp.ErrorLog();
    const std::string body = writeTemp("inventory\n");
    EXPECT_EQ(0, runTool({"curl", "-s", "--max-time", "10", "-T", body, ftp.Url("/upload/a.txt")}).m_status)
        << ftp.ErrorLog();
    EXPECT_EQ("inventory\n", testsupport::DaemonC::readText(ftp.Upload() + "/a.txt"));
    EXPECT_NE(0, runTool({"curl", "-s", "--max-time", "10", "-T", body, ftp.Url("/a.txt")}).m_status);
    const testsupport::ToolResultT list = runTool({"curl", "-s", "--max-time", "10", ftp.Url("/upload/")});
    EXPECT_NE(std::string::npos, list.m_out.find("a.txt")) << list.m_out;
    unlink(body.c_str());
}

TEST(ServerHarnessTest, PyFtpServesItsUserAndAnonymousAndMisbehavesOnRequest) {
    DAEMON_REQUIRED("pyftpdlib");
    DAEMON_REQUIRED("curl");
    testsupport::PyFtpC ftp;
    ASSERT_TRUE(ftp.Start("agent", "s3cret")) << ftp.Log();
    const std::string body = writeTemp("inventory\n");
    EXPECT_EQ(0, runTool({"curl", "-s", "--max-time", "10", "-u", "agent:s3cret", "-T", body,
                          ftp.Url("/a.txt")}).m_status) << ftp.Log();
    EXPECT_EQ("inventory\n", testsupport::DaemonC::readText(ftp.Root() + "/a.txt"));
    EXPECT_EQ("inventory\n", runTool({"curl", "-s", "--max-time", "10", ftp.Url("/a.txt")}).m_out);
    EXPECT_NE(0, runTool({"curl", "-s", "--max-time", "10", "-T", body, ftp.Url("/b.txt")}).m_status);

    testsupport::PyFtpC refusing;
    ASSERT_TRUE(refusing.Start("agent", "s3cret", "banner-421")) << refusing.Log();
    EXPECT_NE(0, runTool({"curl", "-s", "--max-time", "10", refusing.Url("/a.txt")}).m_status);
    unlink(body.c_str());
}

TEST(ServerHarnessTest, HttpFaultServerAnswersAsItsPathSays) {
    DAEMON_REQUIRED("curl");
    testsupport::HttpFaultC web;
    ASSERT_TRUE(web.Start()) << web.Log();
    struct CaseT {
        const char* path;
        std::vector<std::string> args;
        int curl_exit;  // curl's exit code
        const char* status;
    } cases[] = {
        {"/ok/a", {}, 0, "200"},
        {"/ok/a", {"-T", "/etc/hostname"}, 0, "201"},
        {"/drop/a", {}, 52, "000"},              // empty reply
        {"/dropbody/a", {}, 18, "200"},          // partial file
        {"/stallbody/a", {"--max-time", "1"}, 28, "200"},
        {"/stall/a", {"--max-time", "1"}, 28, "000"},
        {"/auth401/a", {"-u", "agent:s3cret"}, 0, "401"},
        {"/loop302/a", {"-L", "--max-redirs", "3"}, 47, "302"},
        {"/badheader/status", {}, 1, "000"},
        {"/none", {}, 0, "404"},
    };
    for (const CaseT& c : cases) {
        std::vector<std::string> argv = {"curl", "-s", "-o", "/dev/null", "-w", "%{http_code}"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        argv.push_back(web.Url(c.path));
        const testsupport::ToolResultT r = runTool(argv);
        EXPECT_EQ(c.curl_exit, r.m_status) << c.path;
        EXPECT_EQ(c.status, r.m_out) << c.path;
    }
    EXPECT_NE("", web.AccessLogLine("PUT /ok/a 201"));
}

}  // namespace
