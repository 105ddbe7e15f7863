// Plain http through squid on loopback: the proxy's 407 answered by a
// proxy authoriser, two origins over one kept proxy connection, and
// no_proxy sending a host direct.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <vector>
#include <string>

#include "HttpTestSupport.h"
#include "ScriptServer.h"
#include "common/error/api/ErrBufI.h"
#include "common/error/api/ErrEntryI.h"
#include "common/netlib/BasicCredentialC.h"
#include "common/netlib/HTTPBasicAuthC.h"
#include "common/netlib/HTTPC.h"
#include "common/netlib/HTTPDirC.h"
#include "common/netlib/PersistentConnectionPoolC.h"
#include "common/netlib/URLProxyC.h"
#include "common/testsupport/servers/ApacheC.h"
#include "common/testsupport/servers/NginxC.h"
#include "common/testsupport/servers/SquidC.h"

namespace {

using testsupport::DaemonC;

// Answers a proxy's Basic challenge once per proxy; the origin's
// challenges are another authoriser's.
struct ProxyAuth : AuthoriserC {
    CredentialC* GetCredentials(CredTypeT, AuthDomainC* domain, ErrorT* error, CredentialC* previous) override {
        const bool again = previous != nullptr;
        delete previous;
        if (domain == nullptr || domain->AuthType() != AuthWWW_Proxy) return nullptr;
        ++asked;
        if (again) {
            *error = c_errNetCredentialsRefused;
            return nullptr;
        }
        return new BasicCredentialC(domain, "agent", password.c_str());
    }
    BooleanT SupportCredType(CredTypeT t) override { return t == CRED_UserPass; }
    std::string password = "s3cret";
    int asked = 0;
};

class HttpProxyServerTest : public nettest::LoopbackTest {
protected:
    void SetUp() override {
        if (!testsupport::daemonInstalled("squid") || !testsupport::daemonInstalled("nginx")) {
            if (testsupport::inCI()) FAIL() << "squid or nginx not installed";
            GTEST_SKIP() << "squid or nginx not installed";
        }
        nettest::LoopbackTest::SetUp();
        netif.seconds = 20;
        char tmpl[] = "/tmp/httpproxy_test_XXXXXX";
        local = mkdtemp(tmpl);
        file = local + "/inv.xml";
        std::ofstream(file) << "<inventory/>";
    }
    void TearDown() override {
        nettest::dropTransferState();
        nettest::LoopbackTest::TearDown();
        testsupport::runTool({"rm", "-rf", local});
    }
    // The proxy's log without the line of the launcher's readiness probe.
    static std::vector<std::string> Requests(const testsupport::SquidC& proxy, size_t at_least = 0) {
        std::vector<std::string> out;
        for (const std::string& l : proxy.AccessLog(at_least + 1)) {
            if (l.find("transaction-end-before-headers") == std::string::npos) out.push_back(l);
        }
        return out;
    }
    void UseProxy(const testsupport::SquidC& proxy, const std::string& no_proxy = "") {
        netif.prefs["http_proxy"] = "http://127.0.0.1:" + std::to_string(proxy.Port()) + "/";
        if (!no_proxy.empty()) netif.prefs["no_proxy"] = no_proxy;
    }
    NetParamC param;
    std::string local;
    std::string file;
};

TEST_F(HttpProxyServerTest, TheProxysChallengeIsAnsweredByTheProxyAuthoriser) {
    testsupport::NginxC web;
    ASSERT_TRUE(web.Start()) << web.ErrorLog();
    testsupport::SquidC proxy;
    ASSERT_TRUE(proxy.Start("agent", "s3cret")) << proxy.Log() << proxy.ErrorLog();
    UseProxy(proxy);
    ProxyAuth* auth = new ProxyAuth;
    param.AddAuthoriser(new HTTPBasicAuthC("someone", "else"), ITEM_DELETABLE);
    param.AddAuthoriser(auth, ITEM_DELETABLE);
    HTTPDirC dir(web.Url("/").c_str(), &param);
    const size_t first = getErrBuf(2)->count();
    const ErrorT r = dir.CopyFile(file.c_str(), "/inv.xml");
    for (size_t i = first; i < getErrBuf(2)->count(); ++i) ADD_FAILURE() << std::hex << getErrBuf(2)->get(i)->error();
    ASSERT_EQ(0u, r);
    EXPECT_EQ("<inventory/>", DaemonC::readText(web.Root() + "/inv.xml"));
    EXPECT_EQ(1, auth->asked);
    const std::vector<std::string> log = Requests(proxy, 2);
    ASSERT_EQ(2u, log.size());
    EXPECT_NE(std::string::npos, log[0].find("TCP_DENIED/407 PUT " + web.Url("/inv.xml")));
    EXPECT_NE(std::string::npos, log[1].find("/201 PUT " + web.Url("/inv.xml") + " agent"));

    // A wrong password is refused after one more 407.
    testsupport::SquidC other;
    ASSERT_TRUE(other.Start("agent", "different")) << other.ErrorLog();
    UseProxy(other);
    delete URLProxyC::SettingsWeakRef();
    URLProxyC::s_settings = nullptr;
    const size_t before = getErrBuf(2)->count();
    EXPECT_EQ(c_errDirWriteRemote, dir.CopyFile(file.c_str(), "/again.xml"));
    EXPECT_EQ(c_errNetCredentialsRefused, getErrBuf(2)->get(before)->error());
}

// The user name of the location reaches neither the proxy's request target
// nor a MOVE's Destination: it is the origin's business alone.
TEST_F(HttpProxyServerTest, NoUserNameInTheProxyTargetNorTheDestination) {
    testsupport::NginxC web;
    testsupport::NginxOptionsT o;
    o.log_fields = "$http_destination";
    ASSERT_TRUE(web.Start(o)) << web.ErrorLog();
    testsupport::SquidC proxy;
    ASSERT_TRUE(proxy.Start()) << proxy.ErrorLog();
    for (const bool proxied : {true, false}) {
        SCOPED_TRACE(proxied ? "through squid" : "direct");
        delete URLProxyC::SettingsWeakRef();
        URLProxyC::s_settings = nullptr;
        netif.prefs.erase("http_proxy");
        if (proxied) UseProxy(proxy);
        std::string location = web.Url("/");
        location.insert(7, "someone@");
        HTTPDirC dir(location.c_str(), &param);
        const std::string name = proxied ? "/p" : "/d";
        ASSERT_EQ(0u, dir.CopyFile(file.c_str(), (name + ".xml").c_str()));
        ASSERT_EQ(0u, dir.RenameFile((name + ".xml").c_str(), (name + "-moved.xml").c_str(), false));
        EXPECT_EQ("<inventory/>", DaemonC::readText(web.Root() + name + "-moved.xml"));
    }
    const std::vector<std::string> requests = Requests(proxy, 2);
    ASSERT_EQ(2u, requests.size());
    EXPECT_NE(std::string::npos, requests[1].find("MOVE " + web.Url("/p.xml"))) << requests[1];
    for (const std::string& line : web.AccessLog(4)) {
        EXPECT_EQ(std::string::npos, line.find("someone")) << line;
        if (line.find(" MOVE ") != std::string::npos) {
            EXPECT_NE(std::string::npos, line.find(web.Url("/")) ) << line;
        }
    }
    for (const std::string& line : requests) EXPECT_EQ(std::string::npos, line.find("someone")) << line;
}

TEST_F(HttpProxyServerTest, TwoOriginsShareOneProxyConnection) {
    testsupport::NginxC a;
    testsupport::NginxC b;
    ASSERT_TRUE(a.Start()) << a.ErrorLog();
    ASSERT_TRUE(b.Start()) << b.ErrorLog();
    testsupport::SquidC proxy;
    ASSERT_TRUE(proxy.Start()) << proxy.ErrorLog();
    UseProxy(proxy);
    HTTPDirC da(a.Url("/").c_str(), &param);
    HTTPDirC db(b.Url("/").c_str(), &param);
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(0u, da.CopyFile(file.c_str(), ("/a" + std::to_string(i)).c_str()));
        ASSERT_EQ(0u, db.CopyFile(file.c_str(), ("/b" + std::to_string(i)).c_str()));
    }
    EXPECT_EQ("<inventory/>", DaemonC::readText(b.Root() + "/b2"));
    const std::vector<std::string> log = Requests(proxy, 6);
    EXPECT_EQ(6u, log.size());
    std::set<std::string> connections;
    for (const std::string& l : log) connections.insert(l.substr(0, l.find(' ')));
    EXPECT_EQ(1u, connections.size());
}

TEST_F(HttpProxyServerTest, NoProxySendsAHostDirect) {
    testsupport::NginxC web;
    ASSERT_TRUE(web.Start()) << web.ErrorLog();
    testsupport::SquidC proxy;
    ASSERT_TRUE(proxy.Start()) << proxy.ErrorLog();
    UseProxy(proxy, "localhost, 127.0.0.1");
    HTTPDirC dir(web.Url("/").c_str(), &param);
    ASSERT_EQ(0u, dir.CopyFile(file.c_str(), "/direct.xml"));
    EXPECT_EQ(1u, web.AccessLog(1).size());
    EXPECT_TRUE(Requests(proxy).empty());
}

}  // namespace
