// HTTPS deliveries with the default revocation settings (checks on, lists
// in $(CommonAppDataFolder)/etc/ssl/crls), each through libkestrel in a
// process of its own, since the TLS settings are read once per process.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/testsupport/RunTool.h"
#include "common/testsupport/servers/NginxC.h"
#include "common/testsupport/servers/SquidC.h"
#include "common/testsupport/servers/TestCaC.h"
#include "uploader/upllib/tests/engine/EngineFixture.h"

namespace {

namespace fs = std::filesystem;
using namespace upltest;

class RevocationDefaultsTest : public EngineFixture {
protected:
    // One delivery of a.sxi to url, trusting the file trust, through the
    // upload proxy when one is given; the run's log.
    testsupport::ToolResultT deliver(const std::string& url, const std::string& trust, std::string* runLog,
                                     const std::string& proxy = "", const std::string& common = "") {
        write("data.ini", "[Corvane\\Common]\nRemote=True\nNetworkSense=False\nSSLCACertificateFile=" + trust + "\n" +
                              common);
        const std::string data = file("data");
        const std::string input = file("up/a.sxi") + "\nfalse\n\n" + url + "\n\n\n" + proxy + "\n";
        const testsupport::ToolResultT r = testsupport::runTool(
            {"/usr/bin/env", "-u", "LD_LIBRARY_PATH", std::string("LD_LIBRARY_PATH=") + SEC_TEST_MODULE_DIR,
             "CORVANECONFIGINI=" + file("data.ini"), "CORVANEDATADIR=" + data, KESTREL_DRIVER, KESTREL_LIBRARY},
            input, true);
        runLog->clear();
        std::error_code ignored;
        for (const auto& e : fs::recursive_directory_iterator(data, ignored)) {
            if (e.path().extension() == ".log") *runLog += cmntest::readFile(e.path().string());
        }
        return r;
    }
    std::string crlFolder() const { return file("data/etc/ssl/crls"); }
    // A chain "good" whose current lists crls serves over plain http, and
    // web serving it over TLS.
    static void startServedChain(testsupport::NginxC& crls, testsupport::TestCaC& ca,
                                 testsupport::NginxC& web) {
        ASSERT_TRUE(ca.Make({"good"})) << ca.Log();
        testsupport::NginxOptionsT plain;
        plain.dav = false;
        ASSERT_TRUE(ca.ServeCrls(crls.Root(), "current"));
        ASSERT_TRUE(crls.Start(plain)) << crls.Log();
        ASSERT_TRUE(startTls(web, ca, "good")) << web.Log();
    }
    // web over TLS with a self-signed certificate that names no list.
    static void startSelfSigned(testsupport::TestCaC& ca, testsupport::NginxC& web) {
        ASSERT_TRUE(ca.Make({"selfsigned"})) << ca.Log();
        ASSERT_TRUE(startTls(web, ca, "selfsigned")) << web.Log();
    }
    static bool startTls(testsupport::NginxC& web, const testsupport::TestCaC& ca, const char* kind) {
        testsupport::NginxOptionsT o;
        o.cert = ca.Chain(kind);
        o.key = ca.Key(kind);
        return web.Start(o);
    }
};

TEST_F(RevocationDefaultsTest, ListsComeFromTheDistributionPointIntoTheDefaultFolder) {
    DAEMON_REQUIRED("nginx");
    DAEMON_REQUIRED("openssl");
    testsupport::NginxC crls;
    testsupport::TestCaC ca(crls.Port());
    testsupport::NginxC web;
    ASSERT_NO_FATAL_FAILURE(startServedChain(crls, ca, web));
    write("up/a.sxi", "checked");
    ASSERT_FALSE(fs::exists(file("data")));
    std::string runLog;
    const testsupport::ToolResultT r = deliver(web.Url("/tls/"), ca.CaBundle(), &runLog);
    EXPECT_EQ(0, r.m_status) << r.m_out << runLog;
    EXPECT_EQ("checked", cmntest::readFile(web.Root() + "/tls/a.sxi"));
    std::error_code ignored;
    size_t lists = 0;
    for (const auto& e : fs::directory_iterator(crlFolder(), ignored)) lists += e.path().extension() == ".r0";
    EXPECT_EQ(2u, lists) << "the intermediate's and the root's list";
    EXPECT_EQ(2u, crls.AccessLog(2).size());
}

TEST_F(RevocationDefaultsTest, AChainWithoutListsIsRefusedInWords) {
    DAEMON_REQUIRED("nginx");
    DAEMON_REQUIRED("openssl");
    testsupport::TestCaC ca(testsupport::freeLoopbackPort());
    testsupport::NginxC web;
    ASSERT_NO_FATAL_FAILURE(startSelfSigned(ca, web));
    write("up/a.sxi", "refused");
    std::string runLog;
    const testsupport::ToolResultT r = deliver(web.Url("/tls/"), ca.Cert("selfsigned"), &runLog);
    EXPECT_NE(0, r.m_status) << r.m_out;
    EXPECT_FALSE(fs::exists(web.Root() + "/tls/a.sxi"));
    EXPECT_TRUE(contains(runLog, "The server '127.0.0.1' is refused: certificate 'localhost' has no "
                                 "revocation list (unable to get certificate CRL): it names no distribution "
                                 "point over plain http, and the SSLCRLPath folder '" +
                                     crlFolder() + "' holds none for its issuer."))
        << runLog;
    EXPECT_TRUE(contains(runLog, "CheckCertificateRevocation=False accepts servers without revocation lists"))
        << runLog;
    EXPECT_TRUE(fs::is_directory(crlFolder()));
}

// CheckCertificateRevocation takes the boolean words of every setting: No
// turns the lists off; a value that is no boolean is named and takes the
// default, True.
TEST_F(RevocationDefaultsTest, TheListCheckTakesTheBooleanWords) {
    DAEMON_REQUIRED("nginx");
    DAEMON_REQUIRED("openssl");
    testsupport::TestCaC ca(testsupport::freeLoopbackPort());
    testsupport::NginxC web;
    ASSERT_NO_FATAL_FAILURE(startSelfSigned(ca, web));
    const struct {
        const char* m_value;
        bool m_delivered;
    } cases[] = {{"No", true}, {"no", true}, {"Nope", false}, {"YES", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_value);
        write("up/a.sxi", c.m_value);
        std::string runLog;
        const testsupport::ToolResultT r = deliver(web.Url("/tls/"), ca.Cert("selfsigned"), &runLog, "",
                                                   std::string("CheckCertificateRevocation=") + c.m_value + "\n");
        EXPECT_EQ(c.m_delivered, r.m_status == 0) << r.m_out << runLog;
        EXPECT_EQ(c.m_delivered ? c.m_value : "", cmntest::readFile(web.Root() + "/tls/a.sxi"));
        const std::string warning = std::string("WARNING: Preference 'CheckCertificateRevocation' is '") +
                                    c.m_value +
                                    "', which is not a boolean value (True, False, Yes or No): True is taken";
        EXPECT_EQ(std::string(c.m_value) == "Nope" ? 1u : 0u, count(runLog, warning)) << runLog;
        fs::remove(web.Root() + "/tls/a.sxi");
        fs::remove_all(file("data"));
    }
}

// Through an upload proxy that asks a login, the lists go the way of the
// connection they serve: through that proxy, with its login (squid names
// the user on each list's GET as on the tunnel's CONNECT).
TEST_F(RevocationDefaultsTest, ListsGoThroughTheUploadProxyWithItsLogin) {
    DAEMON_REQUIRED("nginx");
    DAEMON_REQUIRED("openssl");
    DAEMON_REQUIRED("squid");
    testsupport::NginxC crls;
    testsupport::TestCaC ca(crls.Port());
    testsupport::NginxC web;
    ASSERT_NO_FATAL_FAILURE(startServedChain(crls, ca, web));
    testsupport::SquidC squid;
    ASSERT_TRUE(squid.Start("agent", "Pr0xy:pw@1")) << squid.Log() << squid.ErrorLog();
    write("up/a.sxi", "through the proxy");
    std::string runLog;
    const testsupport::ToolResultT r =
        deliver(web.Url("/tls/"), ca.CaBundle(), &runLog,
                "http://agent:Pr0xy%3Apw%401@127.0.0.1:" + std::to_string(squid.Port()));
    EXPECT_EQ(0, r.m_status) << r.m_out << runLog << squid.ErrorLog();
    EXPECT_EQ("through the proxy", cmntest::readFile(web.Root() + "/tls/a.sxi"));
    EXPECT_FALSE(contains(runLog, "Pr0xy")) << runLog;
    EXPECT_EQ(2u, crls.AccessLog(2).size());
    for (const char* list : {"intermediate.crl", "root.crl"}) {
        EXPECT_NE("", squid.AccessLogLine("/200 GET " + ca.CrlUrl(list) + " agent")) << list;
    }
    EXPECT_NE("", squid.AccessLogLine("CONNECT 127.0.0.1:" + std::to_string(web.Port()) + " agent"));
}

}  // namespace
