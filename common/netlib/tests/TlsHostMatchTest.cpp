// Host matching on certificates made here, the texts of the TLS codes and
// the table's layouts of distribution points, through the TLS module.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

// OpenSSL without its deprecated names, some of which are macros that
// would rename the call table's slots.
#include "common/openssl/tqmssl/OpenSSLHeaders.h"
// Included after OpenSSL's headers.
#include "common/netlib/OpenSSLCalls.h"
#include "common/netlib/OpenSSLStreamC.h"
#include "common/openssl/proxy/OpenSSLI.h"

namespace {

// The 1.0 layouts the stream reads match OpenSSL's own.
static_assert(offsetof(GENERAL_NAME, d) == offsetof(ossl::GeneralNameT, value), "general name");
static_assert(offsetof(DIST_POINT, reasons) == offsetof(ossl::DistPointT, reasons), "point");
static_assert(offsetof(DIST_POINT_NAME, name) == offsetof(ossl::DistPointNameT, fullname), "name");
static_assert(ossl::c_nidCrlDistributionPoints == NID_crl_distribution_points, "nid");
static_assert(ossl::c_genUri == GEN_URI && ossl::c_asn1Ia5String == V_ASN1_IA5STRING, "uri");
static_assert(ossl::c_ctrlSetTlsextHostname == SSL_CTRL_SET_TLSEXT_HOSTNAME, "sni");
static_assert(ossl::c_bioCtrlPending == BIO_CTRL_PENDING && ossl::c_bioCtrlShutdownWr == BIO_C_SHUTDOWN_WR,
              "bio");
static_assert(ossl::c_checkNoPartialWildcards == X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS, "flags");
static_assert(ossl::c_verifyHostnameMismatch == X509_V_ERR_HOSTNAME_MISMATCH &&
                  ossl::c_verifyIpAddressMismatch == X509_V_ERR_IP_ADDRESS_MISMATCH,
              "results");

// A self-signed certificate with the common name cn (none when empty) and
// the DNS names and IP addresses of its subjectAltName; a DNS name may
// hold NUL.
class MadeCertT {
public:
    MadeCertT(const std::string& cn, const std::vector<std::string>& dns,
              const std::vector<std::string>& ips) {
        m_key = EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256");
        m_cert = X509_new();
        X509_set_version(m_cert, 2);
        X509_gmtime_adj(X509_getm_notBefore(m_cert), -3600);
        X509_gmtime_adj(X509_getm_notAfter(m_cert), 86400);
        X509_set_pubkey(m_cert, m_key);
        X509_NAME* name = X509_get_subject_name(m_cert);
        if (!cn.empty()) {
            X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                       reinterpret_cast<const unsigned char*>(cn.c_str()), -1, -1, 0);
        }
        X509_set_issuer_name(m_cert, name);
        GENERAL_NAMES* names = sk_GENERAL_NAME_new_null();
        for (const std::string& d : dns) {
            ASN1_IA5STRING* s = ASN1_IA5STRING_new();
            ASN1_STRING_set(s, d.data(), static_cast<int>(d.size()));
            GENERAL_NAME* gn = GENERAL_NAME_new();
            GENERAL_NAME_set0_value(gn, GEN_DNS, s);
            sk_GENERAL_NAME_push(names, gn);
        }
        for (const std::string& ip : ips) {
            GENERAL_NAME* gn = GENERAL_NAME_new();
            GENERAL_NAME_set0_value(gn, GEN_IPADD, a2i_IPADDRESS(ip.c_str()));
            sk_GENERAL_NAME_push(names, gn);
        }
        if (sk_GENERAL_NAME_num(names) > 0) {
            X509_add1_ext_i2d(m_cert, NID_subject_alt_name, names, 0, 0);
        }
        GENERAL_NAMES_free(names);
        X509_sign(m_cert, m_key, EVP_sha256());
    }
    ~MadeCertT() {
        X509_free(m_cert);
        EVP_PKEY_free(m_key);
    }
    MadeCertT(const MadeCertT&) = delete;
    MadeCertT& operator=(const MadeCertT&) = delete;
    X509* get() const { return m_cert; }

private:
    EVP_PKEY* m_key = nullptr;
    X509* m_cert = nullptr;
};

class TlsHostMatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        getOpenSSL(1)->SetLibraryPath(NETLIB_TLS_MODULE_DIR);
        ASSERT_TRUE(OpenSSLStreamC::IsSupported());
    }
    static bool match(const MadeCertT& c, const std::string& host) {
        return OpenSSLStreamC::MatchCertificateHostName(c.get(), host.data(), host.size());
    }
};

struct MatchCaseT {
    const char* m_name;
    std::string m_cn;
    std::vector<std::string> m_dns;
    std::vector<std::string> m_ips;
    std::string m_host;
    bool m_match;
};

TEST_F(TlsHostMatchTest, NamesAndAddresses) {
    const std::vector<MatchCaseT> cases = {
        {"wildcard label", "", {"*.b.c"}, {}, "a.b.c", true},
        {"wildcard ignores case", "", {"*.b.c"}, {}, "A.B.C", true},
        {"wildcard needs its label", "", {"*.b.c"}, {}, "b.c", false},
        {"wildcard covers one label", "", {"*.b.c"}, {}, "x.a.b.c", false},
        {"partial wildcard", "", {"a*.b.c"}, {}, "ab.b.c", false},
        {"wildcard in an inner label", "", {"a.*.c"}, {}, "a.b.c", false},
        {"question mark is no wildcard", "", {"?.b.c"}, {}, "a.b.c", false},
        {"name entry", "other", {"localhost"}, {}, "localhost", true},
        {"common name alone", "localhost", {}, {}, "localhost", true},
        {"common name beside a name entry", "localhost", {"other.example"}, {}, "localhost", false},
        {"address entry", "", {}, {"127.0.0.1"}, "127.0.0.1", true},
        {"other address", "", {}, {"127.0.0.1"}, "127.0.0.2", false},
        {"IPv6 address entry", "", {}, {"::1"}, "::1", true},
        {"name entries only for an address", "", {"localhost"}, {}, "127.0.0.1", false},
        {"common name never for an address", "127.0.0.1", {}, {}, "127.0.0.1", false},
        {"wildcard common name for an address", "*.*.*.*", {}, {}, "10.1.2.3", false},
        {"NUL in the certificate's name", "", {std::string("good.example\0.evil.test", 23)}, {},
         "good.example", false},
        {"NUL in the host", "", {"localhost"}, {}, std::string("localhost\0x", 11), false},
        {"empty host", "localhost", {"localhost"}, {}, "", false},
    };
    for (const MatchCaseT& c : cases) {
        const MadeCertT cert(c.m_cn, c.m_dns, c.m_ips);
        EXPECT_EQ(c.m_match, match(cert, c.m_host)) << c.m_name;
    }
}

TEST_F(TlsHostMatchTest, TextsOfTheCodes) {
    EXPECT_EQ("certificate has expired", OpenSSLStreamC::GetErrorString(0xE1BBFC0A));
    EXPECT_EQ("certificate revoked", OpenSSLStreamC::GetErrorString(0xE1BBFC17));
    EXPECT_EQ("unexpected eof while reading",
              OpenSSLStreamC::GetErrorString(c_errTlsBase + SSL_R_UNEXPECTED_EOF_WHILE_READING));
    EXPECT_EQ("", OpenSSLStreamC::GetErrorString(0xE0500452));
    EXPECT_EQ("", OpenSSLStreamC::GetErrorString(0x01BBFC0A));
}

TEST_F(TlsHostMatchTest, RevocationListErrors) {
    for (long v : {3, 5, 8, 11, 12, 15, 16, 33, 35, 36, 44, 54}) {
        EXPECT_TRUE(OpenSSLStreamC::IsCRLError(v)) << v;
    }
    for (long v : {0, 2, 10, 18, 23, 62}) EXPECT_FALSE(OpenSSLStreamC::IsCRLError(v)) << v;
}

}  // namespace
