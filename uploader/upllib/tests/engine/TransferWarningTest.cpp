// What the upload log says about settings that weaken or bypass a
// transfer: a proxy value the transfers cannot use (the upload goes
// direct), and server certificates left unchecked.
#include <gtest/gtest.h>

#include <string>

#include "common/openssl/proxy/OpenSSLI.h"
#include "common/testsupport/servers/NginxC.h"
#include "common/testsupport/servers/SquidC.h"
#include "common/testsupport/servers/TestCaC.h"
#include "uploader/upllib/tests/engine/EngineFixture.h"

namespace {

using namespace upltest;

class TransferWarningTest : public EngineFixture {
protected:
    std::string served(const std::string& path) const { return cmntest::readFile(m_web.Root() + path); }
    testsupport::NginxC m_web;
};

TEST_F(TransferWarningTest, AProxyValueTheTransfersCannotUseIsNamed) {
    DAEMON_REQUIRED("nginx");
    ASSERT_TRUE(m_web.Start()) << m_web.Log();
    struct CaseT {
        const char* m_proxy;
        const char* m_warning;  // null: none
    };
    const CaseT cases[] = {
        {"127.0.0.1:3128", "WARNING: Upload proxy '127.0.0.1:3128' is not a proxy entry"},
        {"garbage", "WARNING: Upload proxy 'garbage' is not a proxy entry"},
        {"socks5://127.0.0.1:1080", "WARNING: Upload proxy 'socks5://127.0.0.1:1080' names no proxy"},
        {"socks:", "WARNING: Upload proxy 'socks:' names no proxy"},
        {"direct", nullptr},
        {"", nullptr},
    };
    int n = 0;
    for (const CaseT& c : cases) {
        SCOPED_TRACE(c.m_proxy);
        const std::string name = "f" + std::to_string(n++) + ".sxi";
        write("up/" + name, c.m_proxy);
        set("SourceFile", file("up/" + name));
        set("UploadLocation", m_web.Url("/in/"));
        set("UploadProxy", c.m_proxy);
        const size_t before = log().size();
        EXPECT_EQ(0u, upload()) << log();
        EXPECT_EQ(c.m_proxy, served("/in/" + name));
        const std::string lines = log().substr(before);
        if (c.m_warning != nullptr) {
            EXPECT_TRUE(contains(lines, c.m_warning)) << lines;
            EXPECT_TRUE(contains(lines, "the upload goes direct")) << lines;
        } else {
            EXPECT_FALSE(contains(lines, "WARNING")) << lines;
        }
    }
}

// Each new connection to a server whose certificate is not checked says
// so; one with checks on says nothing.
TEST_F(TransferWarningTest, UncheckedServerCertificatesAreWarnedOfOnEachConnection) {
    DAEMON_REQUIRED("nginx");
    DAEMON_REQUIRED("openssl");
    getOpenSSL(1)->SetLibraryPath(SEC_TEST_MODULE_DIR);
    testsupport::TestCaC ca(testsupport::freeLoopbackPort());
    ASSERT_TRUE(ca.Make({"selfsigned"})) << ca.Log();
    testsupport::NginxOptionsT o;
    o.cert = ca.Chain("selfsigned");
    o.key = ca.Key("selfsigned");
    ASSERT_TRUE(m_web.Start(o)) << m_web.Log();
    set("CheckServerCertificate", "False");
    set("CheckCertificateRevocation", "False");
    const std::string warning = "WARNING: The server certificate of '127.0.0.1' is not checked "
                                "(CheckServerCertificate is False)";
    for (const char* name : {"a.sxi", "b.sxi"}) {
        write(std::string("up/") + name, name);
        set("SourceFile", file(std::string("up/") + name));
        set("UploadLocation", m_web.Url("/tls/"));
        EXPECT_EQ(0u, upload()) << log();
        EXPECT_EQ(name, served(std::string("/tls/") + name));
    }
    EXPECT_EQ(2u, m_web.Connections(2));
    EXPECT_EQ(2u, count(log(), warning)) << log();

    set("CheckServerCertificate", "True");
    const size_t before = log().size();
    write("up/c.sxi", "c");
    set("SourceFile", file("up/c.sxi"));
    EXPECT_NE(0u, upload());
    EXPECT_FALSE(contains(log().substr(before), "is not checked")) << log();
}

// HTTPS through a proxy that asks a login: the upload proxy's URL gives
// it, and the CONNECT tunnel carries it; a wrong one is refused in words.
TEST_F(TransferWarningTest, HttpsThroughAProxyThatAsksALogin) {
    DAEMON_REQUIRED("nginx");
    DAEMON_REQUIRED("squid");
    DAEMON_REQUIRED("openssl");
    getOpenSSL(1)->SetLibraryPath(SEC_TEST_MODULE_DIR);
    testsupport::TestCaC ca(testsupport::freeLoopbackPort());
    ASSERT_TRUE(ca.Make({"good"})) << ca.Log();
    testsupport::NginxOptionsT o;
    o.cert = ca.Chain("good");
    o.key = ca.Key("good");
    ASSERT_TRUE(m_web.Start(o)) << m_web.Log();
    testsupport::SquidC squid;
    ASSERT_TRUE(squid.Start("agent", "s3cret")) << squid.Log() << squid.ErrorLog();
    // The TLS context is made once per process, with the trust of the
    // first test that connects: the server's certificate is not what this
    // test is about.
    set("CheckServerCertificate", "False");
    set("CheckCertificateRevocation", "False");
    const std::string at = "127.0.0.1:" + std::to_string(squid.Port()) + "/";
    write("up/a.sxi", "through the tunnel");
    set("SourceFile", file("up/a.sxi"));
    set("UploadLocation", m_web.Url("/tls/"));
    set("UploadProxy", "http://agent:s3cret@" + at);
    EXPECT_EQ(0u, upload()) << log();
    EXPECT_EQ("through the tunnel", served("/tls/a.sxi"));
    EXPECT_NE("", squid.AccessLogLine("CONNECT 127.0.0.1:" + std::to_string(m_web.Port()) + " agent"))
        << squid.ErrorLog();

    write("up/b.sxi", "refused");
    set("SourceFile", file("up/b.sxi"));
    set("UploadProxy", "http://agent:wrong@" + at);
    const size_t before = log().size();
    EXPECT_NE(0u, upload());
    const std::string lines = log().substr(before);
    EXPECT_TRUE(contains(lines, "The proxy 127.0.0.1:" + std::to_string(squid.Port()) +
                                    " refused the login for the tunnel to 127.0.0.1:" +
                                    std::to_string(m_web.Port())))
        << lines;
    EXPECT_FALSE(contains(lines, "wrong")) << lines;
}

// Plain http through a proxy that asks a login: the upload proxy's URL
// gives it (percent escapes decoded) and every request carries it from the
// first. tinyproxy answers a request without it with 407 and closes without
// reading the body (a PUT would be cut); squid names the user on each line.
// The log never shows the password.
TEST_F(TransferWarningTest, PlainHttpThroughAProxyThatAsksALogin) {
    DAEMON_REQUIRED("nginx");
    DAEMON_REQUIRED("tinyproxy");
    DAEMON_REQUIRED("squid");
    ASSERT_TRUE(m_web.Start()) << m_web.Log();
    testsupport::TinyproxyC tiny;
    ASSERT_TRUE(tiny.Start({}, "agent", "Pr0xy.pw-1")) << tiny.Log();
    testsupport::SquidC squid;
    ASSERT_TRUE(squid.Start("agent", "Pr0xy:pw@1")) << squid.Log() << squid.ErrorLog();
    const std::string body(400000, 'i');
    const struct {
        const char* m_name;
        std::string m_proxy;
    } cases[] = {
        {"tinyproxy", "http://agent:Pr0xy%2Epw%2D1@127.0.0.1:" + std::to_string(tiny.Port())},
        {"squid", "http://agent:Pr0xy%3Apw%401@127.0.0.1:" + std::to_string(squid.Port())},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_name);
        const std::string folder = std::string("/") + c.m_name + "/deep/";
        write("up/a.sxi", body);
        set("SourceFile", file("up/a.sxi"));
        set("UploadLocation", m_web.Url(folder));
        set("UploadProxy", c.m_proxy);
        const size_t before = log().size();
        EXPECT_EQ(0u, upload()) << log().substr(before) << tiny.Log();
        EXPECT_TRUE(served(folder + "a.sxi") == body);
        const std::string lines = log().substr(before);
        EXPECT_FALSE(contains(lines, "Pr0xy")) << lines;
        EXPECT_FALSE(contains(lines, "YWdlbnQ6UHIweHk")) << lines;
    }
    const std::string log = tiny.Log();
    size_t requests = 0, through = 0;
    for (size_t at = log.find("Request ("); at != std::string::npos; at = log.find("Request (", at + 1)) ++requests;
    for (size_t at = log.find("opensock: opening"); at != std::string::npos; at = log.find("opensock: opening", at + 1)) {
        ++through;
    }
    EXPECT_LE(2u, requests) << log;
    EXPECT_EQ(requests, through) << log;
    size_t seen = 0;
    for (const std::string& l : squid.AccessLog(2)) {
        if (l.find("transaction-end-before-headers") != std::string::npos) continue;
        ++seen;
        EXPECT_EQ(std::string::npos, l.find("TCP_DENIED")) << l;
        EXPECT_EQ(" agent", l.substr(l.size() - 6)) << l;
    }
    EXPECT_LE(2u, seen);
}

}  // namespace
