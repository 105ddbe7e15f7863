// The failing call table: every call fails or gives nothing, and no
// verification call answers X509_V_OK (0).
#include <gtest/gtest.h>

#include "common/openssl/proxy/OpenSSLProxyStubC.h"

namespace {

constexpr long c_x509VOk = 0;

class OpenSSLProxyStubTest : public ::testing::Test {
protected:
    OpenSSLProxyStubC m_stub;
    OpenSSLProxyI& proxy() { return m_stub; }
};

TEST_F(OpenSSLProxyStubTest, LibraryReportsNoVersion) {
    EXPECT_EQ(proxy().SSLeay(), 0ul);
    EXPECT_EQ(proxy().SSLeay_version(0), nullptr);
    EXPECT_EQ(proxy().SSL_library_init(), 0);
    EXPECT_EQ(proxy().RAND_status(), 0);
    EXPECT_EQ(proxy().ERR_get_error(), 0ul);
    EXPECT_EQ(proxy().ERR_reason_error_string(0x0680007B), nullptr);
}

TEST_F(OpenSSLProxyStubTest, ConnectionsCannotBeMade) {
    EXPECT_EQ(proxy().TLSv1_client_method(), nullptr);
    EXPECT_EQ(proxy().SSL_CTX_new(nullptr), nullptr);
    EXPECT_EQ(proxy().SSL_new(nullptr), nullptr);
    EXPECT_EQ(proxy().SSL_connect(nullptr), 0);
    EXPECT_EQ(proxy().SSL_read(nullptr, nullptr, 10), 0);
    EXPECT_EQ(proxy().SSL_write(nullptr, "x", 1), 0);
    EXPECT_EQ(proxy().SSL_get_peer_certificate(nullptr), nullptr);
    BIO* a = nullptr;
    BIO* b = nullptr;
    EXPECT_EQ(proxy().BIO_new_bio_pair(&a, 0, &b, 0), 0);
    EXPECT_EQ(a, nullptr);
    EXPECT_EQ(proxy().BIO_new(proxy().BIO_s_mem()), nullptr);
}

TEST_F(OpenSSLProxyStubTest, VerificationNeverSucceeds) {
    EXPECT_NE(proxy().SSL_get_verify_result(nullptr), c_x509VOk);
    EXPECT_NE(proxy().X509_STORE_CTX_get_error(nullptr), c_x509VOk);
    EXPECT_NE(proxy().ssl_verify_cert_chain(nullptr, nullptr), 1);
}

TEST_F(OpenSSLProxyStubTest, CiphersAndDigestsFail) {
    unsigned char out[64] = {0};
    unsigned int size = 99;
    EXPECT_EQ(proxy().EVP_sha256(), nullptr);
    EXPECT_EQ(proxy().EVP_aes_256_cbc(), nullptr);
    EXPECT_EQ(proxy().EVP_des_ecb(), nullptr);
    EXPECT_EQ(proxy().EVP_Digest("abc", 3, out, &size, nullptr, nullptr), 0);
    EXPECT_EQ(proxy().PKCS5_PBKDF2_HMAC("pw", 2, out, 4, 1000, nullptr, 32, out), 0);
    EXPECT_EQ(proxy().EVP_CIPHER_CTX_new(), nullptr);
    EXPECT_EQ(proxy().EVP_EncryptInit(nullptr, nullptr, out, out), 0);
    EXPECT_EQ(proxy().EVP_DecryptFinal(nullptr, out, nullptr), 0);
    EXPECT_EQ(proxy().EVP_MD_size(nullptr), 0);
}

// Secrets are wiped even without the module.
TEST_F(OpenSSLProxyStubTest, CleanseStillWipes) {
    unsigned char secret[5] = {1, 2, 3, 4, 5};
    proxy().OPENSSL_cleanse(secret, 4);
    EXPECT_EQ(secret[0], 0);
    EXPECT_EQ(secret[3], 0);
    EXPECT_EQ(secret[4], 5);
}

TEST_F(OpenSSLProxyStubTest, VoidCallsAreHarmless) {
    unsigned char secret[4] = {1, 2, 3, 4};
    proxy().SSL_load_error_strings();
    proxy().OPENSSL_add_all_algorithms_noconf();
    proxy().SSL_free(nullptr);
    proxy().RAND_add(secret, 4, 4.0);
}

}  // namespace
