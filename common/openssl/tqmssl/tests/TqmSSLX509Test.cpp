// Certificate fields, names, extensions, stacks, ASN.1 strings and memory
// BIOs through the module's call table.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/cmnlib/tests/ForkChild.h"
#include "common/openssl/tqmssl/tests/ModuleProxy.h"
#include "common/openssl/tqmssl/tests/TlsPeer.h"

namespace {

using ssltest::moduleProxy;
using ssltest::TestPkiT;

class TqmSSLX509Test : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(moduleProxy(), nullptr);
        ASSERT_TRUE(m_pki.m_ok);
    }
    OpenSSLProxyI& p() { return *moduleProxy(); }

    // The text of a memory BIO, which is then freed.
    std::string drain(BIO* mem) {
        char* data = nullptr;
        const long n = p().BIO_ctrl(mem, BIO_CTRL_INFO, 0, &data);
        std::string text(data, static_cast<size_t>(n > 0 ? n : 0));
        EXPECT_EQ(p().BIO_free(mem), 1);
        return text;
    }

    cmntest::TempDirT m_dir;
    TestPkiT m_pki{m_dir.path()};
};

TEST_F(TqmSSLX509Test, NamesAndHashes) {
    X509* server = m_pki.m_server;
    X509_NAME* subject = p().X509_get_subject_name(server);
    X509_NAME* issuer = p().X509_get_issuer_name(server);
    char text[256];
    ASSERT_EQ(p().X509_NAME_get_text_by_NID(issuer, NID_commonName, text, sizeof text), 7);
    EXPECT_STREQ(text, "Test CA");
    EXPECT_EQ(p().X509_NAME_get_text_by_NID(subject, NID_organizationName, text, sizeof text), -1);

    EXPECT_EQ(p().X509_subject_name_hash(server), p().X509_NAME_hash(subject));
    EXPECT_EQ(p().X509_issuer_name_hash(server), p().X509_NAME_hash(issuer));
    EXPECT_EQ(p().X509_issuer_name_hash(server), p().X509_subject_name_hash(m_pki.m_ca));
    EXPECT_NE(p().X509_subject_name_hash(server), p().X509_issuer_name_hash(server));

    const int length = p().i2d_X509_NAME(subject, nullptr);
    ASSERT_GT(length, 0);
    std::string der(static_cast<size_t>(length), '\0');
    unsigned char* out = reinterpret_cast<unsigned char*>(&der[0]);
    EXPECT_EQ(p().i2d_X509_NAME(subject, &out), length);
    unsigned char* oracle = nullptr;
    ASSERT_EQ(::i2d_X509_NAME(subject, &oracle), length);
    EXPECT_EQ(std::memcmp(der.data(), oracle, der.size()), 0);
    OPENSSL_free(oracle);
}

// The subjectAltName entries, walked as the host-name check walks them.
TEST_F(TqmSSLX509Test, SubjectAltNames) {
    int crit = -1;
    void* ext = p().X509_get_ext_d2i(m_pki.m_server, NID_subject_alt_name, &crit, nullptr);
    ASSERT_NE(ext, nullptr);
    EXPECT_EQ(crit, 0);
    OPENSSL_STACK* names = static_cast<OPENSSL_STACK*>(ext);
    ASSERT_EQ(p().sk_num(names), 2);
    GENERAL_NAME* dns = static_cast<GENERAL_NAME*>(p().sk_value(names, 0));
    ASSERT_EQ(dns->type, GEN_DNS);
    EXPECT_EQ(p().ASN1_STRING_type(dns->d.dNSName), V_ASN1_IA5STRING);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(p().ASN1_STRING_data(dns->d.dNSName)),
                          static_cast<size_t>(p().ASN1_STRING_length(dns->d.dNSName))),
              "localhost");
    GENERAL_NAME* ip = static_cast<GENERAL_NAME*>(p().sk_value(names, 1));
    ASSERT_EQ(ip->type, GEN_IPADD);
    ASSERT_EQ(p().ASN1_STRING_length(ip->d.iPAddress), 4);
    EXPECT_EQ(std::memcmp(p().ASN1_STRING_data(ip->d.iPAddress), "\x7f\0\0\x01", 4), 0);
    EXPECT_EQ(p().sk_value(names, 2), nullptr);

    // Freed element by element through the table's own free call.
    static OpenSSLProxyI* s_p = nullptr;
    s_p = &p();
    p().sk_pop_free(names,
                    [](void* gn) { s_p->GENERAL_NAME_free(static_cast<GENERAL_NAME*>(gn)); });

    EXPECT_EQ(p().X509_get_ext_d2i(m_pki.m_server, NID_crl_distribution_points, nullptr, nullptr),
              nullptr);
}

TEST_F(TqmSSLX509Test, TimesAndTheirText) {
    const ASN1_TIME* not_before = X509_get0_notBefore(m_pki.m_server);
    const ASN1_TIME* not_after = X509_get0_notAfter(m_pki.m_server);
    EXPECT_EQ(p().X509_cmp_time(not_before, nullptr), -1);
    EXPECT_EQ(p().X509_cmp_time(not_after, nullptr), 1);
    time_t later = time(nullptr) + 2 * 86400;
    EXPECT_EQ(p().X509_cmp_time(not_after, &later), -1);

    BIO* mem = p().BIO_new(p().BIO_s_mem());
    ASSERT_NE(mem, nullptr);
    ASSERT_EQ(p().ASN1_TIME_print(mem, not_after), 1);
    const std::string text = drain(mem);
    EXPECT_EQ(text.size() - text.rfind(" GMT"), 4u) << text;
}

TEST_F(TqmSSLX509Test, MemoryBio) {
    BIO* mem = p().BIO_new(p().BIO_s_mem());
    ASSERT_NE(mem, nullptr);
    EXPECT_EQ(p().BIO_write(mem, "abc", 3), 3);
    EXPECT_EQ(p().BIO_write(mem, "de", 2), 2);
    EXPECT_EQ(p().BIO_ctrl(mem, BIO_CTRL_PENDING, 0, nullptr), 5);
    EXPECT_EQ(drain(mem), "abcde");
    BIO* chained = p().BIO_new(p().BIO_s_mem());
    p().BIO_free_all(chained);
}

// The pair the TLS stream runs on: what one side writes the other reads.
TEST_F(TqmSSLX509Test, BioPair) {
    BIO* a = nullptr;
    BIO* b = nullptr;
    ASSERT_EQ(p().BIO_new_bio_pair(&a, 8, &b, 0), 1);
    char* buf = nullptr;
    ASSERT_EQ(p().BIO_nwrite0(a, &buf), 8);
    std::memcpy(buf, "12345678", 8);
    EXPECT_EQ(p().BIO_nwrite(a, &buf, 5), 5);
    EXPECT_EQ(p().BIO_ctrl(b, BIO_CTRL_PENDING, 0, nullptr), 5);
    ASSERT_EQ(p().BIO_nread0(b, &buf), 5);
    EXPECT_EQ(std::string(buf, 5), "12345");
    EXPECT_EQ(p().BIO_nread(b, &buf, 2), 2);
    EXPECT_EQ(p().BIO_ctrl(b, BIO_CTRL_PENDING, 0, nullptr), 3);
    EXPECT_EQ(p().BIO_nread0(a, &buf), -1);  // nothing written towards a
    EXPECT_EQ(p().BIO_free(a), 1);
    EXPECT_EQ(p().BIO_free(b), 1);
}

}  // namespace
