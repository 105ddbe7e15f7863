// The connection pool: keys and matching rules, reuse of idle connections,
// never of one in use, and the layers of a failed build torn down.
#include <gtest/gtest.h>

#include <string>

#include "NetTestSupport.h"
#include "ScriptServer.h"
#include "common/netlib/BufferedStreamC.h"
#include "common/netlib/HTTPC.h"
#include "common/netlib/OpenSSLStreamC.h"
#include "common/netlib/PersistentConnectionPoolC.h"
#include "common/netlib/SocketC.h"
#include "common/netlib/URLC.h"

using nettest::ScriptServer;

namespace {

TEST(PersistKeyTest, EqualityAndMatchingRulesAsATable) {
    struct CaseT {
        PersistFindT wanted;
        PersistFindT stored;
        bool equal;
        bool match;
    } cases[] = {
        {{"Host.Example", 80, 80, ""}, {"host.example", 80, 80, ""}, true, true},
        {{"host", 80, 80, ""}, {"host", 8080, 80, ""}, false, false},
        {{"host", 443, 443, ""}, {"host", 443, 80, ""}, false, false},  // http and https apart
        {{"host", 21, 21, "bob"}, {"host", 21, 21, ""}, true, true},    // not logged in yet
        {{"host", 21, 21, "bob"}, {"host", 21, 21, "bob"}, true, true},
        {{"host", 21, 21, "bob"}, {"host", 21, 21, "Bob"}, true, false},  // users keep case
        {{"host", 21, 21, "bob"}, {"host", 21, 21, "anonymous"}, true, false},
        {{"host", 21, 21, ""}, {"host", 21, 21, "anonymous"}, true, true},
        {{"host", 21, 21, ""}, {"host", 21, 21, "bob"}, true, false},
    };
    PersistHashTblC table;
    for (const CaseT& c : cases) {
        const std::string what = std::string(c.wanted.Domain()) + ":" +
                                 std::to_string(c.wanted.Port()) + "@" + c.wanted.User() + " vs " +
                                 c.stored.Domain() + "@" + c.stored.User();
        EXPECT_EQ(c.equal, static_cast<bool>(c.wanted == c.stored)) << what;
        EXPECT_EQ(c.match, static_cast<bool>(table.HtHashMatch(&c.wanted, &c.stored))) << what;
        if (c.equal) {
            EXPECT_EQ(table.HtHash(31, &c.wanted), table.HtHash(31, &c.stored)) << what;
        }
    }
    PersistFindT none;
    EXPECT_EQ(80, none.Protocol());
    EXPECT_EQ(0, none.Port());
    URLC url("ftp://anonymous@Files.Example:2121/pub", nullptr);
    PersistFindT fromUrl(&url);
    EXPECT_STREQ("Files.Example", fromUrl.Domain());
    EXPECT_EQ(2121, fromUrl.Port());
    EXPECT_EQ(21, fromUrl.Protocol());
    EXPECT_STREQ("anonymous", fromUrl.User());
}

// An engine over the buffered stream that answers Reuseable as told.
class TestEngine : public PersistC {
public:
    TestEngine(BufferedStreamC* s, URLC* url, NetParamC* p, CredentialC* c, CredentialC* pc)
        : PersistC(url, nullptr, p, c, pc), stream(s) {
        StreamRegistryC::Add(this);
        ++s_made;
    }
    ~TestEngine() override {
        NotifyDestroy();
        StreamRegistryC::Remove(this);
        stream->Destroy();
        ++s_destroyed;
    }
    BooleanT Reuseable() override { return reusable; }
    void Start() override { ++starts; }
    void Reset(const char* referrer, NetParamC* p, CredentialC* c, CredentialC* pc,
               const char* connection) override {
        last_connection = connection;
        PersistC::Reset(referrer, p, c, pc, connection);
    }
    sxoff_t read(char* b, sxoff_t n) override { return stream->read(b, n); }
    sxoff_t write(const char* b, sxoff_t n) override { return stream->write(b, n); }
    BooleanT Readable() override { return stream->Readable(); }
    BooleanT Writable() override { return stream->Writable(); }

    BufferedStreamC* stream;
    bool reusable = true;
    int starts = 0;
    std::string last_connection;
    static int s_made;
    static int s_destroyed;
};
int TestEngine::s_made = 0;
int TestEngine::s_destroyed = 0;

PersistC* buildTestEngine(BufferedStreamC* s, URLC* url, BooleanT, const char*, NetParamC* p,
                          CredentialC* c, CredentialC* pc) {
    return new TestEngine(s, url, p, c, pc);
}

// The TLS layer of these tests is the socket itself.
StreamC* plainTls(SocketC* s, NetParamC*, const char*) { return s; }

struct TestCredential : CredentialC {
    TestCredential() : CredentialC(nullptr) { ++s_alive; }
    ~TestCredential() override { --s_alive; }
    CredentialC* Clone() override { return new TestCredential; }
    CredTypeT Type() override { return CRED_UserPass; }
    char* Authorization() override { return nullptr; }
    static int s_alive;
};
int TestCredential::s_alive = 0;

class PersistPoolTest : public nettest::RegistryTest {
protected:
    void SetUp() override {
        RegistryTest::SetUp();
        StreamRegistryC::Initialise(0, &netif);
        PersistentConnectionPoolC::SetBuilder(80, buildTestEngine);
        PersistentConnectionPoolC::SetBuilder(21, buildTestEngine);
        TestEngine::s_made = TestEngine::s_destroyed = 0;
    }
    void TearDown() override {
        StreamRegistryC::Terminate();  // closes the pooled connections
        EXPECT_EQ(TestEngine::s_made, TestEngine::s_destroyed);
        delete HTTPC::PersistentConnectionsWeakRef();
        PersistentConnectionPoolC::SetBuilder(80, nullptr);
        PersistentConnectionPoolC::SetBuilder(21, nullptr);
        PersistentConnectionPoolC::SetTlsWrapper(&OpenSSLStreamC::Wrap);
        RegistryTest::TearDown();
    }
    std::string url(const char* scheme, int port) {
        return std::string(scheme) + "://127.0.0.1:" + std::to_string(port) + "/";
    }
    nettest::TimeoutIf netif{5};
    NetParamC param;
};

void holdOpen(int fd) { ScriptServer::waitClose(fd, 300); }

TEST_F(PersistPoolTest, AnIdleConnectionIsReusedAndOneInUseNever) {
    ScriptServer server(holdOpen, 3);
    PersistentConnectionPoolC* pool = HTTPC::PersistentConnections();
    EXPECT_EQ(pool, HTTPC::PersistentConnections());
    URLC origin(url("http", server.port()).c_str(), nullptr);
    ErrorT err = 1;
    PersistC* first = pool->GetStream(&origin, nullptr, nullptr, &param, nullptr, nullptr, &err);
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(0, err);
    EXPECT_EQ(1, static_cast<TestEngine*>(first)->starts);
    PersistC* second = pool->GetStream(&origin, nullptr, nullptr, &param, nullptr, nullptr, &err);
    ASSERT_NE(nullptr, second);
    EXPECT_NE(first, second);  // the first is in use
    pool->DoneStream(first);
    EXPECT_FALSE(first->active);
    PersistC* third = pool->GetStream(&origin, nullptr, nullptr, &param, nullptr, nullptr, &err);
    EXPECT_EQ(first, third);
    EXPECT_TRUE(third->active);
    EXPECT_EQ("Keep-Alive", static_cast<TestEngine*>(third)->last_connection);
    EXPECT_EQ(2, static_cast<TestEngine*>(third)->starts);
    EXPECT_EQ(2, TestEngine::s_made);
    // The table finds the key where a real engine holds it.
    EXPECT_EQ(PersistC::KeyOffset(),
              static_cast<size_t>(reinterpret_cast<const char*>(&first->first_hop) -
                                  reinterpret_cast<const char*>(static_cast<HashElementC*>(first))));
}

TEST_F(PersistPoolTest, AnIdleConnectionThatCannotGoOnIsReplaced) {
    ScriptServer server(holdOpen, 2);
    PersistentConnectionPoolC* pool = HTTPC::PersistentConnections();
    URLC origin(url("http", server.port()).c_str(), nullptr);
    PersistC* first = pool->GetStream(&origin, nullptr, nullptr, &param, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, first);
    static_cast<TestEngine*>(first)->reusable = false;
    pool->DoneStream(first);
    PersistC* next = pool->GetStream(&origin, nullptr, nullptr, &param, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, next);
    EXPECT_EQ(1, TestEngine::s_destroyed);
    EXPECT_EQ(2, TestEngine::s_made);
}

TEST_F(PersistPoolTest, CredentialsAreClonedAndReplacedOnReset) {
    ScriptServer server(holdOpen, 1);
    PersistentConnectionPoolC* pool = HTTPC::PersistentConnections();
    URLC origin(url("http", server.port()).c_str(), nullptr);
    TestCredential mine;
    PersistC* c = pool->GetStream(&origin, nullptr, nullptr, &param, &mine, nullptr, nullptr);
    ASSERT_NE(nullptr, c);
    ASSERT_NE(nullptr, c->creds);
    EXPECT_NE(&mine, c->creds);
    EXPECT_EQ(2, TestCredential::s_alive);
    pool->DoneStream(c);
    EXPECT_EQ(c, pool->GetStream(&origin, nullptr, nullptr, &param, nullptr, nullptr, nullptr));
    EXPECT_EQ(nullptr, c->creds);
    EXPECT_EQ(1, TestCredential::s_alive);
}

TEST_F(PersistPoolTest, HttpThroughAProxyIsPooledUnderTheProxyAndHttpsUnderTheOrigin) {
    ScriptServer proxy(holdOpen, 1);
    PersistentConnectionPoolC* pool = HTTPC::PersistentConnections();
    URLC proxyUrl(url("http", proxy.port()).c_str(), nullptr);
    URLC a("http://a.example/x", nullptr);
    URLC b("http://b.example/y", nullptr);
    PersistC* ca = pool->GetStream(&a, &proxyUrl, nullptr, &param, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, ca);
    EXPECT_EQ(proxy.port(), ca->FirstHop().Port());
    pool->DoneStream(ca);
    EXPECT_EQ(ca, pool->GetStream(&b, &proxyUrl, nullptr, &param, nullptr, nullptr, nullptr));
    EXPECT_EQ(1, TestEngine::s_made);
}

TEST_F(PersistPoolTest, HttpAndHttpsToOnePortNeverShare) {
    ScriptServer server(holdOpen, 2);
    PersistentConnectionPoolC::SetTlsWrapper(plainTls);
    PersistentConnectionPoolC* pool = HTTPC::PersistentConnections();
    URLC plain(url("http", server.port()).c_str(), nullptr);
    URLC secure(url("https", server.port()).c_str(), nullptr);
    PersistC* c1 = pool->GetStream(&plain, nullptr, nullptr, &param, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, c1);
    pool->DoneStream(c1);
    PersistC* c2 = pool->GetStream(&secure, nullptr, nullptr, &param, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, c2);
    EXPECT_NE(c1, c2);
    EXPECT_EQ(443, c2->FirstHop().Protocol());
}

TEST_F(PersistPoolTest, FailuresAreStoredAndLeaveNoLayerBehind) {
    PersistentConnectionPoolC::SetTlsWrapper(nullptr);
    PersistentConnectionPoolC* pool = HTTPC::PersistentConnections();
    const size_t streams = StreamRegistryC::num_stream;
    struct CaseT {
        std::string url;
        ErrorT expected;
    } cases[] = {
        {url("http", nettest::closedLoopbackPort()), 0xE000006F},
        {url("https", 443), c_errNetUnsupported},  // no TLS layer
        {"file:///tmp/x", c_errNetUnsupported},
    };
    for (const CaseT& c : cases) {
        URLC u(c.url.c_str(), nullptr);
        ErrorT err = 0;
        EXPECT_EQ(nullptr, pool->GetStream(&u, nullptr, nullptr, &param, nullptr, nullptr, &err));
        EXPECT_EQ(c.expected, err) << c.url;
        EXPECT_EQ(streams, StreamRegistryC::num_stream) << c.url;
        EXPECT_EQ(nullptr, pool->GetStream(&u, nullptr, nullptr, &param, nullptr, nullptr, nullptr));
    }
}

TEST_F(PersistPoolTest, AConnectionDestroyedByItsUserLeavesThePool) {
    ScriptServer server(holdOpen, 2);
    PersistentConnectionPoolC* pool = HTTPC::PersistentConnections();
    URLC origin(url("http", server.port()).c_str(), nullptr);
    PersistC* c = pool->GetStream(&origin, nullptr, nullptr, &param, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, c);
    c->Destroy();
    PersistC* d = pool->GetStream(&origin, nullptr, nullptr, &param, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, d);
    EXPECT_EQ(2, TestEngine::s_made);
}

}  // namespace
