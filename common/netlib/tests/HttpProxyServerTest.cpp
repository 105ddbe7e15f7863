// Plain http through squid on loopback: the proxy's 407 answered by a
// proxy authoriser, two origins over one kept proxy connection, and
// no_proxy sending a host direct.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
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
#include "common/testsupport/RunTool.h"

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
    void UseProxy(const testsupport::SquidC& proxy, const std::string& no_proxy = "",
                  const std::string& login = "") {
        netif.prefs["http_proxy"] = "http://" + login + "127.0.0.1:" + std::to_string(proxy.Port()) + "/";
        if (!no_proxy.empty()) netif.prefs["no_proxy"] = no_proxy;
        delete URLProxyC::SettingsWeakRef();
        URLProxyC::s_settings = nullptr;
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

    // The proxy asked once: the next copy carries its login at once.
    ASSERT_EQ(0u, dir.CopyFile(file.c_str(), "/next.xml"));
    const std::vector<std::string> next = Requests(proxy, 3);
    ASSERT_EQ(3u, next.size());
    EXPECT_NE(std::string::npos, next[2].find("/201 PUT " + web.Url("/next.xml") + " agent")) << next[2];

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

// The login of the proxy's URL, percent escapes decoded, goes with every
// request from the first: squid names the user on each line and denies
// none. A wrong one is sent once: after the 407 the authoriser, handed the
// credential that was refused, gives no other.
TEST_F(HttpProxyServerTest, TheProxyURLsLoginGoesWithEveryRequest) {
    testsupport::NginxC web;
    ASSERT_TRUE(web.Start()) << web.ErrorLog();
    testsupport::SquidC proxy;
    ASSERT_TRUE(proxy.Start("agent", "Pr0xy:pw@1")) << proxy.Log() << proxy.ErrorLog();
    UseProxy(proxy, "", "agent:Pr0xy%3Apw%401@");
    HTTPDirC dir(web.Url("/").c_str(), &param);
    const size_t first = getErrBuf(2)->count();
    EXPECT_EQ(0u, dir.MakeDir("/sub/"));
    EXPECT_EQ(0u, dir.IsDir("/sub/"));
    EXPECT_EQ(0u, dir.CopyFile(file.c_str(), "/sub/inv.xml"));
    EXPECT_EQ(0u, dir.RenameFile("/sub/inv.xml", "/sub/moved.xml", false));
    for (size_t i = first; i < getErrBuf(2)->count(); ++i) ADD_FAILURE() << std::hex << getErrBuf(2)->get(i)->error();
    EXPECT_EQ("<inventory/>", DaemonC::readText(web.Root() + "/sub/moved.xml"));
    const std::vector<std::string> log = Requests(proxy, 4);
    ASSERT_GE(log.size(), 4u);
    for (const std::string& l : log) {
        EXPECT_EQ(std::string::npos, l.find("TCP_DENIED")) << l;
        EXPECT_EQ(" agent", l.substr(l.size() - 6)) << l;
    }

    testsupport::SquidC other;
    ASSERT_TRUE(other.Start("agent", "different")) << other.ErrorLog();
    UseProxy(other, "", "agent:Pr0xy%3Apw%401@");
    ProxyAuth* auth = new ProxyAuth;
    auth->password = "Pr0xy:pw@1";
    param.AddAuthoriser(auth, ITEM_DELETABLE);
    const size_t before = getErrBuf(2)->count();
    EXPECT_EQ(c_errDirWriteRemote, dir.CopyFile(file.c_str(), "/again.xml"));
    ASSERT_LT(before, getErrBuf(2)->count());
    EXPECT_EQ(c_errNetCredentialsRefused, getErrBuf(2)->get(before)->error());
    EXPECT_EQ(1, auth->asked);
    const std::vector<std::string> refused = Requests(other, 1);
    ASSERT_EQ(1u, refused.size());
    EXPECT_NE(std::string::npos, refused[0].find("TCP_DENIED/407 PUT")) << refused[0];
}

// tinyproxy answers a request without its login with 407 and closes
// without reading the body. With the login in the proxy's URL every request
// of the driver (MKCOL, PROPFIND, PUT of a large body) carries it, so each
// is let through; neither the password, its escaped form nor the Base64
// login reaches the trace or the output.
TEST_F(HttpProxyServerTest, TinyproxyWithALoginLetsEveryRequestThrough) {
    DAEMON_REQUIRED("tinyproxy");
    testsupport::NginxC web;
    ASSERT_TRUE(web.Start()) << web.ErrorLog();
    testsupport::TinyproxyC proxy;
    ASSERT_TRUE(proxy.Start({}, "agent", "Pr0xy.pw-1")) << proxy.Log();
    const std::string big = local + "/big.bin";
    std::ofstream(big, std::ios::binary) << std::string(600000, 'x');
    const std::string via = "http_proxy=http://agent:Pr0xy%2Epw%2D1@127.0.0.1:" + std::to_string(proxy.Port()) + "/";
    std::string seen;
    size_t runs = 0;
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"mkdir", web.Url("/in/")}, {"put", big, file, web.Url("/in/")},
          {"ls", web.Url("/in/")}}) {
        const std::string trace = local + "/trace" + std::to_string(++runs);
        std::vector<std::string> argv = {"/usr/bin/env", via, NETLIB_TRANSFER, "--trace", trace};
        argv.insert(argv.end(), args.begin(), args.end());
        const testsupport::ToolResultT r = testsupport::runTool(argv, "", true);
        EXPECT_EQ(0, r.m_status) << args[0] << ": " << r.m_out << proxy.Log();
        seen += r.m_out + DaemonC::readText(trace);
    }
    // The bytes sent and received are traced as dumps whose lines end in a
    // text column after " | ": joined, they show the requests whole.
    std::string dumped;
    std::istringstream lines(seen);
    for (std::string l; std::getline(lines, l);) {
        if (l.size() > 6 && l[4] == ':' && l.find(" | ") != std::string::npos) dumped += l.substr(l.find(" | ") + 3);
    }
    EXPECT_EQ(std::string(600000, 'x'), DaemonC::readText(web.Root() + "/in/big.bin"));
    EXPECT_NE(std::string::npos, seen.find("inv.xml")) << "the listing was printed";
    EXPECT_NE(std::string::npos, dumped.find("Proxy-Authorization: ****")) << "the requests were traced, masked";
    for (const char* secret : {"Pr0xy.pw-1", "Pr0xy%2Epw%2D1", "YWdlbnQ6UHIweHkucHctMQ"}) {
        EXPECT_EQ(std::string::npos, seen.find(secret)) << secret;
        EXPECT_EQ(std::string::npos, dumped.find(secret)) << secret;
    }
    const std::string log = proxy.Log();
    auto count = [&log](const std::string& text) {
        size_t n = 0;
        for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++n;
        return n;
    };
    EXPECT_LE(4u, count("Request (")) << log;
    EXPECT_EQ(count("Request ("), count("opensock: opening connection")) << log;
    EXPECT_EQ(count("Request ("), web.AccessLog(count("Request (")).size());
}

}  // namespace
