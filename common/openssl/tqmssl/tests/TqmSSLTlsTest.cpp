// A TLS client run entirely through the module's call table, the way the
// TLS stream drives it (memory BIO pair, verify mode 0 and a callback,
// checks after the handshake), against an OpenSSL server in memory.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/cmnlib/tests/ForkChild.h"
#include "common/openssl/tqmssl/tests/ModuleProxy.h"
#include "common/openssl/tqmssl/tests/TlsPeer.h"
#include "common/testsupport/RunTool.h"

namespace {

using ssltest::moduleProxy;
using ssltest::TestPkiT;
using ssltest::TlsServerT;

constexpr unsigned long c_crlCheckAll = X509_V_FLAG_CRL_CHECK | X509_V_FLAG_CRL_CHECK_ALL;

// What the verify callback saw.
struct CallbackSeenT {
    int m_calls = 0;
    int m_failed = 0;
    int m_lastError = 0;
    bool m_appDataFound = true;
    int m_crls = -1;  // revocation lists of the current certificate's issuer
};
CallbackSeenT g_seen;
int g_appIndex = -1;
int g_freed = 0;

// Passes every check, as the TLS stream does, after looking around through
// the table.
int verifyCallback(int ok, X509_STORE_CTX* store) {
    OpenSSLProxyI& p = *moduleProxy();
    ++g_seen.m_calls;
    SSL* ssl = static_cast<SSL*>(
        p.X509_STORE_CTX_get_ex_data(store, p.SSL_get_ex_data_X509_STORE_CTX_idx()));
    g_seen.m_appDataFound =
        g_seen.m_appDataFound && ssl != nullptr && p.SSL_get_ex_data(ssl, g_appIndex) == &g_seen;
    X509* cert = p.X509_STORE_CTX_get_current_cert(store);
    if (cert != nullptr) {
        struct stack_st_X509_CRL* crls =
            p.X509_STORE_get1_crls(store, p.X509_get_issuer_name(cert));
        g_seen.m_crls = crls != nullptr ? p.sk_num(reinterpret_cast<OPENSSL_STACK*>(crls)) : 0;
        p.sk_pop_free(reinterpret_cast<OPENSSL_STACK*>(crls),
                      [](void* crl) { X509_CRL_free(static_cast<X509_CRL*>(crl)); });
    }
    if (ok == 0) {
        ++g_seen.m_failed;
        g_seen.m_lastError = p.X509_STORE_CTX_get_error(store);
    }
    return 1;
}

// Typed as OpenSSL 1.0 declared CRYPTO_EX_free.
void freeAppData(void*, void* ptr, CRYPTO_EX_DATA*, int, long argl, void*) {
    if (ptr != nullptr && argl == 42) {
        ++g_freed;
    }
}

class TqmSSLTlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(moduleProxy(), nullptr);
        ASSERT_TRUE(m_pki.m_ok);
        p().SSL_library_init();
        p().SSL_load_error_strings();
        p().OPENSSL_add_all_algorithms_noconf();
        if (g_appIndex < 0) {
            g_appIndex = p().SSL_get_ex_new_index(42, nullptr, nullptr, nullptr, freeAppData);
        }
        g_seen = CallbackSeenT();
        while (p().ERR_get_error() != 0) {
        }
    }
    void TearDown() override {
        if (m_ssl != nullptr) p().SSL_free(m_ssl);
        if (m_net != nullptr) p().BIO_free(m_net);
        if (m_ctx != nullptr) p().SSL_CTX_free(m_ctx);
    }
    OpenSSLProxyI& p() { return *moduleProxy(); }

    // A client context trusting the test authority when trusted is set.
    void makeContext(bool trusted) {
        m_ctx = p().SSL_CTX_new(p().TLSv1_client_method());
        ASSERT_NE(m_ctx, nullptr);
        p().SSL_CTX_set_verify(m_ctx, SSL_VERIFY_NONE, verifyCallback);
        if (trusted) {
            ASSERT_EQ(p().SSL_CTX_load_verify_locations(m_ctx, m_pki.m_caPem.c_str(), nullptr), 1);
        }
    }

    void makeConnection() {
        m_ssl = p().SSL_new(m_ctx);
        ASSERT_NE(m_ssl, nullptr);
        BIO* inner = nullptr;
        ASSERT_EQ(p().BIO_new_bio_pair(&inner, 0, &m_net, 0), 1);
        p().SSL_set_bio(m_ssl, inner, inner);
        p().SSL_set_connect_state(m_ssl);
        ASSERT_EQ(p().SSL_set_ex_data(m_ssl, g_appIndex, &g_seen), 1);
    }

    // Moves waiting ciphertext both ways; false when nothing moved.
    bool pump(TlsServerT& server) {
        bool moved = false;
        char* buf = nullptr;
        int n;
        while ((n = p().BIO_nread0(m_net, &buf)) > 0) {
            const int written = BIO_write(server.m_net, buf, n);
            if (written <= 0) break;
            p().BIO_nread(m_net, &buf, written);
            moved = true;
        }
        while (BIO_ctrl_pending(server.m_net) > 0 && (n = p().BIO_nwrite0(m_net, &buf)) > 0) {
            const int got = BIO_read(server.m_net, buf, n);
            if (got <= 0) break;
            p().BIO_nwrite(m_net, &buf, got);
            moved = true;
        }
        return moved;
    }

    // Runs both handshakes; the client's last SSL_connect result.
    int handshake(TlsServerT& server) {
        int client = 0;
        int accepted = 0;
        for (int round = 0; round < 50; ++round) {
            if (client != 1) client = p().SSL_connect(m_ssl);
            if (accepted != 1) accepted = SSL_accept(server.m_ssl);
            const bool moved = pump(server);
            if (client == 1 && accepted == 1) break;
            const int err = p().SSL_get_error(m_ssl, client);
            if (client != 1 && err != SSL_ERROR_WANT_READ && err != SSL_ERROR_WANT_WRITE) break;
            if (!moved && client == 1) break;
        }
        return client;
    }

    // A connection from the context made so far, with its handshake run
    // against a default server.
    int connectNow() {
        makeConnection();
        TlsServerT server(m_pki, 0);
        return handshake(server);
    }

    int connect(bool trusted) {
        makeContext(trusted);
        return connectNow();
    }

    X509_STORE* store() { return p().SSL_CTX_get_cert_store(m_ctx); }

    cmntest::TempDirT m_dir;
    TestPkiT m_pki{m_dir.path()};
    SSL_CTX* m_ctx = nullptr;
    SSL* m_ssl = nullptr;
    BIO* m_net = nullptr;
};

TEST_F(TqmSSLTlsTest, ContextsRefuseProtocolsBeforeTls12) {
    makeContext(true);
    EXPECT_EQ(SSL_CTX_get_min_proto_version(m_ctx), TLS1_2_VERSION);
    makeConnection();
    TlsServerT old_server(m_pki, TLS1_1_VERSION);
    EXPECT_NE(handshake(old_server), 1);
    const unsigned long err = p().ERR_get_error();
    ASSERT_NE(err, 0ul);
    EXPECT_STREQ(p().ERR_lib_error_string(err), "SSL routines");
    EXPECT_NE(p().ERR_reason_error_string(err), nullptr);
}

TEST_F(TqmSSLTlsTest, TrustedServerAndApplicationData) {
    ASSERT_EQ(connect(true), 1);
    EXPECT_EQ(p().SSL_get_verify_result(m_ssl), X509_V_OK);
    EXPECT_GE(SSL_version(m_ssl), TLS1_2_VERSION);
    EXPECT_NE(p().SSL_get_session(m_ssl), nullptr);
    EXPECT_EQ(p().SSL_get_SSL_CTX(m_ssl), m_ctx);
    EXPECT_GT(g_seen.m_calls, 0);
    EXPECT_EQ(g_seen.m_failed, 0);
    EXPECT_TRUE(g_seen.m_appDataFound);

    X509* peer = p().SSL_get_peer_certificate(m_ssl);
    ASSERT_NE(peer, nullptr);
    char cn[256] = {0};
    EXPECT_EQ(p().X509_NAME_get_text_by_NID(p().X509_get_subject_name(peer), NID_commonName, cn,
                                            sizeof cn),
              9);
    EXPECT_STREQ(cn, "localhost");
    // The peer certificate is a reference of the caller's.
    p().X509_free(peer);
    EXPECT_NE(SSL_get0_peer_certificate(m_ssl), nullptr);
}

TEST_F(TqmSSLTlsTest, DataBothWays) {
    makeContext(true);
    makeConnection();
    TlsServerT server(m_pki, 0);
    ASSERT_EQ(handshake(server), 1);

    char buf[16] = {0};
    EXPECT_EQ(p().SSL_read(m_ssl, buf, sizeof buf), -1);
    EXPECT_EQ(p().SSL_get_error(m_ssl, -1), SSL_ERROR_WANT_READ);

    ASSERT_EQ(p().SSL_write(m_ssl, "ping", 4), 4);
    pump(server);
    ASSERT_EQ(SSL_read(server.m_ssl, buf, sizeof buf), 4);
    EXPECT_EQ(std::string(buf, 4), "ping");

    ASSERT_EQ(SSL_write(server.m_ssl, "pong!", 5), 5);
    pump(server);
    ASSERT_EQ(p().SSL_peek(m_ssl, buf, 1), 1);
    EXPECT_EQ(buf[0], 'p');
    EXPECT_EQ(p().SSL_pending(m_ssl), 5);
    ASSERT_EQ(p().SSL_read(m_ssl, buf, sizeof buf), 5);
    EXPECT_EQ(std::string(buf, 5), "pong!");
    EXPECT_EQ(p().SSL_pending(m_ssl), 0);
}

TEST_F(TqmSSLTlsTest, UntrustedServerCompletesWithItsVerifyResult) {
    ASSERT_EQ(connect(false), 1);
    const long result = p().SSL_get_verify_result(m_ssl);
    EXPECT_EQ(result, X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE);
    EXPECT_GT(g_seen.m_failed, 0);
    EXPECT_EQ(g_seen.m_lastError, result);
    EXPECT_STREQ(p().X509_verify_cert_error_string(result),
                 ::X509_verify_cert_error_string(result));
}

// The chain kept from the handshake is verified again once the authority
// is known, and the outcome replaces the verify result.
TEST_F(TqmSSLTlsTest, ChainVerifiedAgainAfterStoreChange) {
    ASSERT_EQ(connect(false), 1);
    ASSERT_NE(p().SSL_get_verify_result(m_ssl), X509_V_OK);
    struct stack_st_X509* chain = SSL_get_peer_cert_chain(m_ssl);
    ASSERT_NE(chain, nullptr);
    // The connection's callback passes every check, so the chain "verifies"
    // while the verify result keeps the failure; with a callback that lets
    // failures stand, the check fails.
    g_seen = CallbackSeenT();
    EXPECT_EQ(p().ssl_verify_cert_chain(m_ssl, chain), 1);
    EXPECT_GT(g_seen.m_failed, 0);
    EXPECT_EQ(p().SSL_get_verify_result(m_ssl), X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE);
    SSL_set_verify(m_ssl, SSL_VERIFY_NONE, [](int ok, X509_STORE_CTX*) { return ok; });
    EXPECT_EQ(p().ssl_verify_cert_chain(m_ssl, chain), 0);

    X509_LOOKUP* file = p().X509_STORE_add_lookup(store(), p().X509_LOOKUP_file());
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(p().X509_LOOKUP_ctrl(file, X509_L_FILE_LOAD, m_pki.m_caPem.c_str(), X509_FILETYPE_PEM,
                                   nullptr),
              1);
    EXPECT_EQ(p().ssl_verify_cert_chain(m_ssl, chain), 1);
    EXPECT_EQ(p().SSL_get_verify_result(m_ssl), X509_V_OK);
    EXPECT_EQ(p().ssl_verify_cert_chain(m_ssl, nullptr), 0);
}

TEST_F(TqmSSLTlsTest, RevocationLists) {
    makeContext(true);
    EXPECT_EQ(p().X509_STORE_set_flags(store(), c_crlCheckAll), 1);
    // A directory of hashed DER lists, empty here.
    X509_LOOKUP* dir = p().X509_STORE_add_lookup(store(), p().X509_LOOKUP_hash_dir());
    ASSERT_NE(dir, nullptr);
    EXPECT_EQ(p().X509_LOOKUP_ctrl(dir, X509_L_ADD_DIR, m_dir.path().c_str(), X509_FILETYPE_ASN1,
                                   nullptr),
              1);
    ASSERT_EQ(connectNow(), 1);
    EXPECT_EQ(p().SSL_get_verify_result(m_ssl), X509_V_ERR_UNABLE_TO_GET_CRL);
    EXPECT_EQ(g_seen.m_crls, 0);

    struct stack_st_X509* chain = SSL_get_peer_cert_chain(m_ssl);
    X509_LOOKUP* file = p().X509_STORE_add_lookup(store(), p().X509_LOOKUP_file());
    const std::string clean = m_dir.file("clean.crl");
    ASSERT_TRUE(m_pki.writeCrl(clean, 0));
    ASSERT_EQ(p().X509_load_crl_file(file, clean.c_str(), X509_FILETYPE_PEM), 1);
    EXPECT_EQ(p().ssl_verify_cert_chain(m_ssl, chain), 1);
    EXPECT_EQ(p().SSL_get_verify_result(m_ssl), X509_V_OK);
    EXPECT_EQ(g_seen.m_crls, 1);
}

// The anchor's own list read as openssl verify -crl_check_all reads it:
// the module's verdict on each list is the one of the OpenSSL on this
// machine.
TEST_F(TqmSSLTlsTest, RevocationListsAsOpensslVerifyReadsThem) {
    const std::string server = m_dir.file("server.pem");
    ASSERT_TRUE((ssltest::writePem<X509, PEM_write_bio_X509>(server, m_pki.m_server)));
    EVP_PKEY* otherKey = EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256");
    X509* other = ssltest::makeCert(otherKey, "Another CA", 7, nullptr, nullptr, true);
    ASSERT_NE(other, nullptr);
    const struct {
        const char* m_What;
        X509* m_Issuer;
        EVP_PKEY* m_Key;
        int m_NextDays;
        int m_Expected;
    } cases[] = {
        {"a current list", m_pki.m_ca, m_pki.m_caKey, 1, X509_V_OK},
        {"no nextUpdate", m_pki.m_ca, m_pki.m_caKey, ssltest::c_noNextUpdate, X509_V_OK},
        {"nextUpdate past", m_pki.m_ca, m_pki.m_caKey, -1, X509_V_ERR_CRL_HAS_EXPIRED},
        {"another issuer's list", other, otherKey, 1, X509_V_ERR_UNABLE_TO_GET_CRL},
        {"a list signed by another key", m_pki.m_ca, otherKey, 1, X509_V_ERR_CRL_SIGNATURE_FAILURE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_What);
        const std::string list = m_dir.file("list.pem");
        X509_CRL* crl = ssltest::makeCrl(c.m_Issuer, c.m_Key, 0, c.m_NextDays);
        ASSERT_TRUE((ssltest::writePem<X509_CRL, PEM_write_bio_X509_CRL>(list, crl)));
        X509_CRL_free(crl);
        const testsupport::ToolResultT verify = testsupport::runTool(
            {"openssl", "verify", "-crl_check_all", "-CAfile", m_pki.m_caPem, "-CRLfile", list, server}, "", true);
        int openssl = X509_V_OK;
        const size_t error = verify.m_out.find("error ");
        if (verify.m_status != 0 && error != std::string::npos) openssl = std::atoi(verify.m_out.c_str() + error + 6);
        EXPECT_EQ(c.m_Expected, openssl) << verify.m_out;

        makeContext(true);
        p().X509_STORE_set_flags(store(), c_crlCheckAll);
        X509_LOOKUP* file = p().X509_STORE_add_lookup(store(), p().X509_LOOKUP_file());
        ASSERT_EQ(p().X509_load_crl_file(file, list.c_str(), X509_FILETYPE_PEM), 1);
        ASSERT_EQ(connectNow(), 1);
        EXPECT_EQ(openssl, p().SSL_get_verify_result(m_ssl)) << verify.m_out;
        // The module's own chain check, which adds the anchor's list.
        (void)p().ssl_verify_cert_chain(m_ssl, SSL_get_peer_cert_chain(m_ssl));
        EXPECT_EQ(openssl, p().SSL_get_verify_result(m_ssl)) << verify.m_out;
        TearDown();
        m_ssl = nullptr;
        m_net = nullptr;
        m_ctx = nullptr;
    }
    X509_free(other);
    EVP_PKEY_free(otherKey);
}

TEST_F(TqmSSLTlsTest, RevokedCertificate) {
    makeContext(true);
    p().X509_STORE_set_flags(store(), c_crlCheckAll);
    X509_LOOKUP* file = p().X509_STORE_add_lookup(store(), p().X509_LOOKUP_file());
    const std::string revoked = m_dir.file("revoked.crl");
    ASSERT_TRUE(m_pki.writeCrl(revoked, 2));
    ASSERT_EQ(p().X509_load_crl_file(file, revoked.c_str(), X509_FILETYPE_PEM), 1);
    ASSERT_EQ(connectNow(), 1);
    EXPECT_EQ(p().SSL_get_verify_result(m_ssl), X509_V_ERR_CERT_REVOKED);
}

TEST_F(TqmSSLTlsTest, FixedVerificationTime) {
    makeContext(true);
    p().X509_VERIFY_PARAM_set_time(X509_STORE_get0_param(store()), time(nullptr) + 10 * 86400);
    ASSERT_EQ(connectNow(), 1);
    EXPECT_EQ(p().SSL_get_verify_result(m_ssl), X509_V_ERR_CERT_HAS_EXPIRED);
}

TEST_F(TqmSSLTlsTest, ContextSettings) {
    makeContext(false);
    EXPECT_EQ(p().SSL_CTX_get_verify_mode(m_ctx), SSL_VERIFY_NONE);
    p().SSL_CTX_set_verify_depth(m_ctx, 5);
    EXPECT_EQ(p().SSL_CTX_get_verify_depth(m_ctx), 5);
    EXPECT_EQ(p().SSL_CTX_set_default_verify_paths(m_ctx), 1);
    EXPECT_EQ(p().SSL_CTX_load_verify_locations(m_ctx, m_dir.file("missing.pem").c_str(), nullptr),
              0);
    EXPECT_NE(p().SSL_CTX_get_cert_store(m_ctx), nullptr);
}

// Application data set on a connection is freed through the 1.0-typed
// callback when the connection goes.
TEST_F(TqmSSLTlsTest, AppDataFreeCallback) {
    makeContext(false);
    makeConnection();
    const int before = g_freed;
    p().SSL_free(m_ssl);
    m_ssl = nullptr;
    EXPECT_EQ(g_freed, before + 1);
}

}  // namespace

namespace {

// The calls added after the first 117, against OpenSSL itself: the server
// name a client sends, the host and address a handshake checks, the checks
// on their own, and the chain the session kept.
TEST_F(TqmSSLTlsTest, ServerNameAndHostChecks) {
    makeContext(true);
    makeConnection();
    ASSERT_EQ(p().SSL_ctrl(m_ssl, SSL_CTRL_SET_TLSEXT_HOSTNAME, TLSEXT_NAMETYPE_host_name,
                           const_cast<char*>("localhost")),
              1);
    X509_VERIFY_PARAM* param = p().SSL_get0_param(m_ssl);
    ASSERT_NE(param, nullptr);
    p().X509_VERIFY_PARAM_set_hostflags(param, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
    ASSERT_EQ(p().X509_VERIFY_PARAM_set1_host(param, "localhost", 0), 1);
    TlsServerT server(m_pki, 0);
    ASSERT_EQ(handshake(server), 1);
    EXPECT_STREQ(SSL_get_servername(server.m_ssl, TLSEXT_NAMETYPE_host_name), "localhost");
    EXPECT_EQ(p().SSL_get_verify_result(m_ssl), X509_V_OK);
    struct stack_st_X509* chain = p().SSL_get_peer_cert_chain(m_ssl);
    ASSERT_NE(chain, nullptr);
    EXPECT_EQ(X509_cmp(sk_X509_value(chain, 0), m_pki.m_server), 0);

    X509* cert = m_pki.m_server;
    EXPECT_EQ(p().X509_check_host(cert, "localhost", 0, 0, nullptr), 1);
    EXPECT_EQ(p().X509_check_host(cert, "otherhost", 0, 0, nullptr), 0);
    EXPECT_EQ(p().X509_check_ip_asc(cert, "127.0.0.1", 0), 1);
    EXPECT_EQ(p().X509_check_ip_asc(cert, "127.0.0.2", 0), 0);
}

TEST_F(TqmSSLTlsTest, HandshakeChecksHostAndAddress) {
    struct CaseT {
        const char* m_host;  // a name, or an address when m_address
        bool m_address;
        long m_result;
    };
    const CaseT cases[] = {
        {"otherhost", false, X509_V_ERR_HOSTNAME_MISMATCH},
        {"127.0.0.1", true, X509_V_OK},
        {"10.0.0.1", true, X509_V_ERR_IP_ADDRESS_MISMATCH},
    };
    for (const CaseT& c : cases) {
        makeContext(true);
        makeConnection();
        X509_VERIFY_PARAM* param = p().SSL_get0_param(m_ssl);
        ASSERT_EQ(c.m_address ? p().X509_VERIFY_PARAM_set1_ip_asc(param, c.m_host)
                              : p().X509_VERIFY_PARAM_set1_host(param, c.m_host, 0),
                  1);
        TlsServerT server(m_pki, 0);
        ASSERT_EQ(handshake(server), 1) << c.m_host;
        EXPECT_EQ(p().SSL_get_verify_result(m_ssl), c.m_result) << c.m_host;
        TearDown();
        m_ssl = nullptr;
        m_net = nullptr;
        m_ctx = nullptr;
    }
}

}  // namespace
