// The other side of the module's TLS tests, made with OpenSSL directly: a
// small certificate authority, a server certificate for "localhost", its
// revocation lists, and a TLS server over a memory BIO pair.
#pragma once

#include <ctime>
#include <string>

#include "common/openssl/tqmssl/OpenSSLHeaders.h"

namespace ssltest {

inline bool addExtension(X509* cert, X509* issuer, int nid, const char* value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    const bool ok = ext != nullptr && X509_add_ext(cert, ext, -1) == 1;
    X509_EXTENSION_free(ext);
    return ok;
}

// A certificate for cn signed by issuer_key (self-signed without issuer),
// valid from an hour ago for a day.
inline X509* makeCert(EVP_PKEY* key, const char* cn, long serial, X509* issuer,
                      EVP_PKEY* issuer_key, bool ca) {
    X509* cert = X509_new();
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), serial);
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 86400);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(cn),
                               -1, -1, 0);
    X509_set_issuer_name(cert, issuer != nullptr ? X509_get_subject_name(issuer) : name);
    X509* signer = issuer != nullptr ? issuer : cert;
    const bool ok =
        ca ? addExtension(cert, signer, NID_basic_constraints, "critical,CA:TRUE") &&
                 addExtension(cert, signer, NID_key_usage, "critical,keyCertSign,cRLSign")
           : addExtension(cert, signer, NID_subject_alt_name, "DNS:localhost,IP:127.0.0.1");
    if (!ok || X509_sign(cert, issuer_key != nullptr ? issuer_key : key, EVP_sha256()) <= 0) {
        X509_free(cert);
        return nullptr;
    }
    return cert;
}

// When a list's next update is due, in days from now.
constexpr int c_noNextUpdate = 1 << 20;

// An empty list signed by the authority, or one naming revoked_serial;
// next_days c_noNextUpdate leaves nextUpdate out.
inline X509_CRL* makeCrl(X509* ca, EVP_PKEY* ca_key, long revoked_serial, int next_days = 1) {
    X509_CRL* crl = X509_CRL_new();
    X509_CRL_set_version(crl, 1);
    X509_CRL_set_issuer_name(crl, X509_get_subject_name(ca));
    ASN1_TIME* t = ASN1_TIME_adj(nullptr, time(nullptr), next_days < 0 ? next_days - 1 : -1, 0);
    X509_CRL_set1_lastUpdate(crl, t);
    ASN1_TIME_adj(t, time(nullptr), next_days, 0);
    if (next_days != c_noNextUpdate) X509_CRL_set1_nextUpdate(crl, t);
    ASN1_TIME_free(t);
    if (revoked_serial != 0) {
        X509_REVOKED* r = X509_REVOKED_new();
        ASN1_INTEGER* serial = ASN1_INTEGER_new();
        ASN1_INTEGER_set(serial, revoked_serial);
        X509_REVOKED_set_serialNumber(r, serial);
        ASN1_INTEGER_free(serial);
        ASN1_TIME* when = ASN1_TIME_adj(nullptr, time(nullptr), 0, -60);
        X509_REVOKED_set_revocationDate(r, when);
        ASN1_TIME_free(when);
        X509_CRL_add0_revoked(crl, r);
    }
    X509_CRL_sort(crl);
    X509_CRL_sign(crl, ca_key, EVP_sha256());
    return crl;
}

template <typename T, int (*Write)(BIO*, const T*)>
bool writePem(const std::string& path, const T* item) {
    BIO* out = BIO_new_file(path.c_str(), "w");
    const bool ok = out != nullptr && Write(out, item) == 1;
    return BIO_free(out) == 1 && ok;
}

// The authority, the server's key and certificate, and the authority's
// certificate written to ca.pem in dir.
class TestPkiT {
public:
    explicit TestPkiT(const std::string& dir)
        : m_caPem(dir + "/ca.pem"),
          m_caKey(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256")),
          m_serverKey(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256")),
          m_ca(makeCert(m_caKey, "Test CA", 1, nullptr, nullptr, true)),
          m_server(makeCert(m_serverKey, "localhost", 2, m_ca, m_caKey, false)) {
        m_ok = m_ca != nullptr && m_server != nullptr &&
               writePem<X509, PEM_write_bio_X509>(m_caPem, m_ca);
    }
    ~TestPkiT() {
        X509_free(m_server);
        X509_free(m_ca);
        EVP_PKEY_free(m_serverKey);
        EVP_PKEY_free(m_caKey);
    }
    TestPkiT(const TestPkiT&) = delete;
    TestPkiT& operator=(const TestPkiT&) = delete;

    // A revocation list file of the authority at path.
    bool writeCrl(const std::string& path, long revoked_serial) const {
        X509_CRL* crl = makeCrl(m_ca, m_caKey, revoked_serial);
        const bool ok = writePem<X509_CRL, PEM_write_bio_X509_CRL>(path, crl);
        X509_CRL_free(crl);
        return ok;
    }

    bool m_ok = false;
    std::string m_caPem;
    EVP_PKEY* m_caKey;
    EVP_PKEY* m_serverKey;
    X509* m_ca;
    X509* m_server;
};

// A TLS server whose network side is the BIO m_net.
class TlsServerT {
public:
    // max_version 0: the library's newest.
    TlsServerT(const TestPkiT& pki, int max_version) {
        m_ctx = SSL_CTX_new(TLS_server_method());
        SSL_CTX_use_certificate(m_ctx, pki.m_server);
        SSL_CTX_use_PrivateKey(m_ctx, pki.m_serverKey);
        if (max_version != 0) {
            SSL_CTX_set_security_level(m_ctx, 0);
            SSL_CTX_set_min_proto_version(m_ctx, TLS1_VERSION);
            SSL_CTX_set_max_proto_version(m_ctx, max_version);
        }
        m_ssl = SSL_new(m_ctx);
        BIO* inner = nullptr;
        BIO_new_bio_pair(&inner, 0, &m_net, 0);
        SSL_set_bio(m_ssl, inner, inner);
        SSL_set_accept_state(m_ssl);
    }
    ~TlsServerT() {
        SSL_free(m_ssl);
        BIO_free(m_net);
        SSL_CTX_free(m_ctx);
    }
    TlsServerT(const TlsServerT&) = delete;
    TlsServerT& operator=(const TlsServerT&) = delete;

    SSL_CTX* m_ctx = nullptr;
    SSL* m_ssl = nullptr;
    BIO* m_net = nullptr;
};

}  // namespace ssltest
