// OpenSSLProxyStubC: the call table used when the TLS module is missing,
// has no entry point or is too old. Every call does nothing and answers 0
// or null, so every TLS and cipher operation fails.
#pragma once

#include "common/openssl/proxy/OpenSSLProxyI.h"

class OpenSSLProxyStubC : public OpenSSLProxyI {
public:
    // X509_V_ERR_UNSPECIFIED: the verification calls answer a failure, as
    // their 0 would read as X509_V_OK, a verified peer.
    static constexpr int c_verifyUnspecified = 1;

    OpenSSLProxyStubC() {}
    ~OpenSSLProxyStubC() override;

    unsigned long ERR_get_error() override { return 0; }
    const char* ERR_lib_error_string(unsigned long) override { return nullptr; }
    const char* ERR_func_error_string(unsigned long) override { return nullptr; }
    const char* ERR_reason_error_string(unsigned long) override { return nullptr; }
    int EVP_EncryptInit(EVP_CIPHER_CTX*, const EVP_CIPHER*, const unsigned char*,
                        const unsigned char*) override {
        return 0;
    }
    int EVP_EncryptInit_ex(EVP_CIPHER_CTX*, const EVP_CIPHER*, ENGINE*, const unsigned char*,
                           const unsigned char*) override {
        return 0;
    }
    int EVP_EncryptUpdate(EVP_CIPHER_CTX*, unsigned char*, int*, const unsigned char*,
                          int) override {
        return 0;
    }
    int EVP_EncryptFinal_ex(EVP_CIPHER_CTX*, unsigned char*, int*) override { return 0; }
    int EVP_EncryptFinal(EVP_CIPHER_CTX*, unsigned char*, int*) override { return 0; }
    int EVP_DecryptInit(EVP_CIPHER_CTX*, const EVP_CIPHER*, const unsigned char*,
                        const unsigned char*) override {
        return 0;
    }
    int EVP_DecryptInit_ex(EVP_CIPHER_CTX*, const EVP_CIPHER*, ENGINE*, const unsigned char*,
                           const unsigned char*) override {
        return 0;
    }
    int EVP_DecryptUpdate(EVP_CIPHER_CTX*, unsigned char*, int*, const unsigned char*,
                          int) override {
        return 0;
    }
    int EVP_DecryptFinal(EVP_CIPHER_CTX*, unsigned char*, int*) override { return 0; }
    int EVP_DecryptFinal_ex(EVP_CIPHER_CTX*, unsigned char*, int*) override { return 0; }
    int EVP_CipherInit(EVP_CIPHER_CTX*, const EVP_CIPHER*, const unsigned char*,
                       const unsigned char*, int) override {
        return 0;
    }
    int EVP_CipherInit_ex(EVP_CIPHER_CTX*, const EVP_CIPHER*, ENGINE*, const unsigned char*,
                          const unsigned char*, int) override {
        return 0;
    }
    int EVP_CipherUpdate(EVP_CIPHER_CTX*, unsigned char*, int*, const unsigned char*,
                         int) override {
        return 0;
    }
    int EVP_CipherFinal(EVP_CIPHER_CTX*, unsigned char*, int*) override { return 0; }
    int EVP_CipherFinal_ex(EVP_CIPHER_CTX*, unsigned char*, int*) override { return 0; }
    void EVP_CIPHER_CTX_init(EVP_CIPHER_CTX*) override {}
    int EVP_CIPHER_CTX_cleanup(EVP_CIPHER_CTX*) override { return 0; }
    EVP_CIPHER_CTX* EVP_CIPHER_CTX_new() override { return nullptr; }
    void EVP_CIPHER_CTX_free(EVP_CIPHER_CTX*) override {}
    int EVP_CIPHER_CTX_set_key_length(EVP_CIPHER_CTX*, int) override { return 0; }
    int EVP_CIPHER_CTX_set_padding(EVP_CIPHER_CTX*, int) override { return 0; }
    int EVP_CIPHER_CTX_ctrl(EVP_CIPHER_CTX*, int, int, void*) override { return 0; }
    int EVP_CIPHER_CTX_rand_key(EVP_CIPHER_CTX*, unsigned char*) override { return 0; }
    const EVP_CIPHER* EVP_des_ecb() override { return nullptr; }
    const EVP_CIPHER* EVP_des_ede3_cbc() override { return nullptr; }
    const EVP_CIPHER* EVP_aes_128_cbc() override { return nullptr; }
    const EVP_CIPHER* EVP_aes_256_cbc() override { return nullptr; }
    const EVP_MD* EVP_sha1() override { return nullptr; }
    const EVP_MD* EVP_sha256() override { return nullptr; }
    int EVP_MD_size(const EVP_MD*) override { return 0; }
    int EVP_Digest(const void*, size_t, unsigned char*, unsigned int*, const EVP_MD*,
                   ENGINE*) override {
        return 0;
    }
    int PKCS5_PBKDF2_HMAC(const char*, int, const unsigned char*, int, int, const EVP_MD*, int,
                          unsigned char*) override {
        return 0;
    }
    // Wipes the bytes even here: callers rely on it to erase secrets.
    void OPENSSL_cleanse(void* ptr, size_t len) override;
    void ERR_load_BIO_strings() override {}
    void ERR_load_CRYPTO_strings() override {}
    void ERR_load_crypto_strings() override {}
    void OPENSSL_add_all_algorithms_noconf() override {}
    BIO_METHOD* BIO_s_mem() override { return nullptr; }
    BIO* BIO_new(BIO_METHOD*) override { return nullptr; }
    int BIO_free(BIO*) override { return 0; }
    int BIO_write(BIO*, const void*, int) override { return 0; }
    long BIO_ctrl(BIO*, int, long, void*) override { return 0; }
    void BIO_free_all(BIO*) override {}
    int BIO_nread0(BIO*, char**) override { return 0; }
    int BIO_nread(BIO*, char**, int) override { return 0; }
    int BIO_nwrite0(BIO*, char**) override { return 0; }
    int BIO_nwrite(BIO*, char**, int) override { return 0; }
    int BIO_new_bio_pair(BIO**, size_t, BIO**, size_t) override { return 0; }
    int SSL_get_ex_data_X509_STORE_CTX_idx() override { return 0; }
    void SSL_load_error_strings() override {}
    int SSL_library_init() override { return 0; }
    const char* SSLeay_version(int) override { return nullptr; }
    unsigned long SSLeay() override { return 0; }
    SSL* SSL_new(SSL_CTX*) override { return nullptr; }
    void SSL_free(SSL*) override {}
    int SSL_read(SSL*, void*, int) override { return 0; }
    int SSL_write(SSL*, const void*, int) override { return 0; }
    int SSL_pending(const SSL*) override { return 0; }
    int SSL_peek(SSL*, void*, int) override { return 0; }
    X509* SSL_get_peer_certificate(const SSL*) override { return nullptr; }
    int SSL_get_error(const SSL*, int) override { return 0; }
    SSL_SESSION* SSL_get_session(const SSL*) override { return nullptr; }
    long SSL_get_verify_result(const SSL*) override { return c_verifyUnspecified; }
    int ssl_verify_cert_chain(SSL*, struct stack_st_X509*) override { return 0; }
    SSL_CTX* SSL_get_SSL_CTX(const SSL*) override { return nullptr; }
    void* SSL_get_ex_data(const SSL*, int) override { return nullptr; }
    int SSL_connect(SSL*) override { return 0; }
    void SSL_set_bio(SSL*, BIO*, BIO*) override {}
    void SSL_set_connect_state(SSL*) override {}
    int SSL_set_ex_data(SSL*, int, void*) override { return 0; }
    int SSL_get_ex_new_index(long, void*, CryptoExNewT*, CryptoExDupT*, CryptoExFreeT*) override {
        return 0;
    }
    const SSL_METHOD* TLSv1_client_method() override { return nullptr; }
    SSL_CTX* SSL_CTX_new(const SSL_METHOD*) override { return nullptr; }
    void SSL_CTX_free(SSL_CTX*) override {}
    X509_STORE* SSL_CTX_get_cert_store(const SSL_CTX*) override { return nullptr; }
    int SSL_CTX_get_verify_mode(const SSL_CTX*) override { return 0; }
    int SSL_CTX_get_verify_depth(const SSL_CTX*) override { return 0; }
    void SSL_CTX_set_verify(SSL_CTX*, int, SslVerifyCallbackT) override {}
    void SSL_CTX_set_verify_depth(SSL_CTX*, int) override {}
    int SSL_CTX_set_default_verify_paths(SSL_CTX*) override { return 0; }
    int SSL_CTX_load_verify_locations(SSL_CTX*, const char*, const char*) override { return 0; }
    const char* X509_verify_cert_error_string(long) override { return nullptr; }
    X509_LOOKUP_METHOD* X509_LOOKUP_file() override { return nullptr; }
    X509_LOOKUP_METHOD* X509_LOOKUP_hash_dir() override { return nullptr; }
    int X509_LOOKUP_ctrl(X509_LOOKUP*, int, const char*, long, char**) override { return 0; }
    int X509_cmp_time(const ASN1_TIME*, time_t*) override { return 0; }
    int X509_NAME_get_text_by_NID(X509_NAME*, int, char*, int) override { return 0; }
    void* X509_get_ext_d2i(X509*, int, int*, int*) override { return nullptr; }
    struct stack_st_X509_CRL* X509_STORE_get1_crls(X509_STORE_CTX*, X509_NAME*) override {
        return nullptr;
    }
    int X509_STORE_set_flags(X509_STORE*, unsigned long) override { return 0; }
    X509_LOOKUP* X509_STORE_add_lookup(X509_STORE*, X509_LOOKUP_METHOD*) override {
        return nullptr;
    }
    int X509_load_crl_file(X509_LOOKUP*, const char*, int) override { return 0; }
    void* X509_STORE_CTX_get_ex_data(X509_STORE_CTX*, int) override { return nullptr; }
    X509* X509_STORE_CTX_get_current_cert(X509_STORE_CTX*) override { return nullptr; }
    int X509_STORE_CTX_get_error(X509_STORE_CTX*) override { return c_verifyUnspecified; }
    void X509_VERIFY_PARAM_set_time(X509_VERIFY_PARAM*, time_t) override {}
    X509_NAME* X509_get_subject_name(X509*) override { return nullptr; }
    X509_NAME* X509_get_issuer_name(X509*) override { return nullptr; }
    unsigned long X509_subject_name_hash(X509*) override { return 0; }
    unsigned long X509_issuer_name_hash(X509*) override { return 0; }
    unsigned long X509_NAME_hash(X509_NAME*) override { return 0; }
    int i2d_X509_NAME(X509_NAME*, unsigned char**) override { return 0; }
    void X509_free(X509*) override {}
    void GENERAL_NAME_free(GENERAL_NAME*) override {}
    int sk_num(const OPENSSL_STACK*) override { return 0; }
    void* sk_value(const OPENSSL_STACK*, int) override { return nullptr; }
    void sk_pop_free(OPENSSL_STACK*, StackFreeFuncT) override {}
    int ASN1_STRING_type(ASN1_STRING*) override { return 0; }
    unsigned char* ASN1_STRING_data(ASN1_STRING*) override { return nullptr; }
    int ASN1_STRING_length(const ASN1_STRING*) override { return 0; }
    int ASN1_TIME_print(BIO*, const ASN1_TIME*) override { return 0; }
    void RAND_add(const void*, int, double) override {}
    int RAND_status() override { return 0; }
#ifndef OPENSSL_PROXY_TABLE_117
    long SSL_ctrl(SSL*, int, long, void*) override { return 0; }
    X509_VERIFY_PARAM* SSL_get0_param(SSL*) override { return nullptr; }
    int X509_VERIFY_PARAM_set1_host(X509_VERIFY_PARAM*, const char*, size_t) override { return 0; }
    void X509_VERIFY_PARAM_set_hostflags(X509_VERIFY_PARAM*, unsigned int) override {}
    int X509_VERIFY_PARAM_set1_ip_asc(X509_VERIFY_PARAM*, const char*) override { return 0; }
    int X509_check_host(X509*, const char*, size_t, unsigned int, char**) override { return 0; }
    int X509_check_ip_asc(X509*, const char*, unsigned int) override { return 0; }
    struct stack_st_X509* SSL_get_peer_cert_chain(const SSL*) override { return nullptr; }
    void CRL_DIST_POINTS_free(OPENSSL_STACK*) override {}
#endif
};
