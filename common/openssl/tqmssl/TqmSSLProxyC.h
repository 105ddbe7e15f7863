// TqmSSLProxyC: the call table of the TLS module, each slot calling the
// OpenSSL 3 function of its name or, where 3.x dropped the 1.0 call, its
// 3.x form.
#pragma once

#include "common/openssl/proxy/OpenSSLProxyI.h"

class TqmSSLProxyC : public OpenSSLProxyI {
public:
    // Loads the default and legacy providers (DES lives in the legacy one).
    TqmSSLProxyC();
    ~TqmSSLProxyC() override;

    unsigned long ERR_get_error() override;
    const char* ERR_lib_error_string(unsigned long e) override;
    const char* ERR_func_error_string(unsigned long e) override;
    const char* ERR_reason_error_string(unsigned long e) override;
    int EVP_EncryptInit(EVP_CIPHER_CTX* ctx, const EVP_CIPHER* cipher, const unsigned char* key,
                        const unsigned char* iv) override;
    int EVP_EncryptInit_ex(EVP_CIPHER_CTX* ctx, const EVP_CIPHER* cipher, ENGINE* impl,
                           const unsigned char* key, const unsigned char* iv) override;
    int EVP_EncryptUpdate(EVP_CIPHER_CTX* ctx, unsigned char* out, int* outl,
                          const unsigned char* in, int inl) override;
    int EVP_EncryptFinal_ex(EVP_CIPHER_CTX* ctx, unsigned char* out, int* outl) override;
    int EVP_EncryptFinal(EVP_CIPHER_CTX* ctx, unsigned char* out, int* outl) override;
    int EVP_DecryptInit(EVP_CIPHER_CTX* ctx, const EVP_CIPHER* cipher, const unsigned char* key,
                        const unsigned char* iv) override;
    int EVP_DecryptInit_ex(EVP_CIPHER_CTX* ctx, const EVP_CIPHER* cipher, ENGINE* impl,
                           const unsigned char* key, const unsigned char* iv) override;
    int EVP_DecryptUpdate(EVP_CIPHER_CTX* ctx, unsigned char* out, int* outl,
                          const unsigned char* in, int inl) override;
    int EVP_DecryptFinal(EVP_CIPHER_CTX* ctx, unsigned char* outm, int* outl) override;
    int EVP_DecryptFinal_ex(EVP_CIPHER_CTX* ctx, unsigned char* outm, int* outl) override;
    int EVP_CipherInit(EVP_CIPHER_CTX* ctx, const EVP_CIPHER* cipher, const unsigned char* key,
                       const unsigned char* iv, int enc) override;
    int EVP_CipherInit_ex(EVP_CIPHER_CTX* ctx, const EVP_CIPHER* cipher, ENGINE* impl,
                          const unsigned char* key, const unsigned char* iv, int enc) override;
    int EVP_CipherUpdate(EVP_CIPHER_CTX* ctx, unsigned char* out, int* outl,
                         const unsigned char* in, int inl) override;
    int EVP_CipherFinal(EVP_CIPHER_CTX* ctx, unsigned char* outm, int* outl) override;
    int EVP_CipherFinal_ex(EVP_CIPHER_CTX* ctx, unsigned char* outm, int* outl) override;
    void EVP_CIPHER_CTX_init(EVP_CIPHER_CTX* a) override;
    int EVP_CIPHER_CTX_cleanup(EVP_CIPHER_CTX* a) override;
    EVP_CIPHER_CTX* EVP_CIPHER_CTX_new() override;
    void EVP_CIPHER_CTX_free(EVP_CIPHER_CTX* a) override;
    int EVP_CIPHER_CTX_set_key_length(EVP_CIPHER_CTX* x, int keylen) override;
    int EVP_CIPHER_CTX_set_padding(EVP_CIPHER_CTX* c, int pad) override;
    int EVP_CIPHER_CTX_ctrl(EVP_CIPHER_CTX* ctx, int type, int arg, void* ptr) override;
    int EVP_CIPHER_CTX_rand_key(EVP_CIPHER_CTX* ctx, unsigned char* key) override;
    const EVP_CIPHER* EVP_des_ecb() override;
    const EVP_CIPHER* EVP_des_ede3_cbc() override;
    const EVP_CIPHER* EVP_aes_128_cbc() override;
    const EVP_CIPHER* EVP_aes_256_cbc() override;
    const EVP_MD* EVP_sha1() override;
    const EVP_MD* EVP_sha256() override;
    int EVP_MD_size(const EVP_MD* md) override;
    int EVP_Digest(const void* data, size_t count, unsigned char* md, unsigned int* size,
                   const EVP_MD* type, ENGINE* impl) override;
    int PKCS5_PBKDF2_HMAC(const char* pass, int passlen, const unsigned char* salt, int saltlen,
                          int iter, const EVP_MD* digest, int keylen, unsigned char* out) override;
    void OPENSSL_cleanse(void* ptr, size_t len) override;
    void ERR_load_BIO_strings() override;
    void ERR_load_CRYPTO_strings() override;
    void ERR_load_crypto_strings() override;
    void OPENSSL_add_all_algorithms_noconf() override;
    BIO_METHOD* BIO_s_mem() override;
    BIO* BIO_new(BIO_METHOD* type) override;
    int BIO_free(BIO* a) override;
    int BIO_write(BIO* b, const void* data, int len) override;
    long BIO_ctrl(BIO* bp, int cmd, long larg, void* parg) override;
    void BIO_free_all(BIO* a) override;
    int BIO_nread0(BIO* bio, char** buf) override;
    int BIO_nread(BIO* bio, char** buf, int num) override;
    int BIO_nwrite0(BIO* bio, char** buf) override;
    int BIO_nwrite(BIO* bio, char** buf, int num) override;
    int BIO_new_bio_pair(BIO** bio1, size_t writebuf1, BIO** bio2, size_t writebuf2) override;
    int SSL_get_ex_data_X509_STORE_CTX_idx() override;
    void SSL_load_error_strings() override;
    int SSL_library_init() override;
    const char* SSLeay_version(int type) override;
    unsigned long SSLeay() override;
    SSL* SSL_new(SSL_CTX* ctx) override;
    void SSL_free(SSL* ssl) override;
    int SSL_read(SSL* ssl, void* buf, int num) override;
    int SSL_write(SSL* ssl, const void* buf, int num) override;
    int SSL_pending(const SSL* s) override;
    int SSL_peek(SSL* ssl, void* buf, int num) override;
    X509* SSL_get_peer_certificate(const SSL* s) override;
    int SSL_get_error(const SSL* s, int ret_code) override;
    SSL_SESSION* SSL_get_session(const SSL* ssl) override;
    long SSL_get_verify_result(const SSL* ssl) override;
    int ssl_verify_cert_chain(SSL* s, struct stack_st_X509* sk) override;
    SSL_CTX* SSL_get_SSL_CTX(const SSL* ssl) override;
    void* SSL_get_ex_data(const SSL* ssl, int idx) override;
    int SSL_connect(SSL* ssl) override;
    void SSL_set_bio(SSL* s, BIO* rbio, BIO* wbio) override;
    void SSL_set_connect_state(SSL* s) override;
    int SSL_set_ex_data(SSL* ssl, int idx, void* data) override;
    int SSL_get_ex_new_index(long argl, void* argp, CryptoExNewT* new_func, CryptoExDupT* dup_func,
                             CryptoExFreeT* free_func) override;
    const SSL_METHOD* TLSv1_client_method() override;
    SSL_CTX* SSL_CTX_new(const SSL_METHOD* meth) override;
    void SSL_CTX_free(SSL_CTX* ctx) override;
    X509_STORE* SSL_CTX_get_cert_store(const SSL_CTX* ctx) override;
    int SSL_CTX_get_verify_mode(const SSL_CTX* ctx) override;
    int SSL_CTX_get_verify_depth(const SSL_CTX* ctx) override;
    void SSL_CTX_set_verify(SSL_CTX* ctx, int mode, SslVerifyCallbackT callback) override;
    void SSL_CTX_set_verify_depth(SSL_CTX* ctx, int depth) override;
    int SSL_CTX_set_default_verify_paths(SSL_CTX* ctx) override;
    int SSL_CTX_load_verify_locations(SSL_CTX* ctx, const char* CAfile,
                                      const char* CApath) override;
    const char* X509_verify_cert_error_string(long n) override;
    X509_LOOKUP_METHOD* X509_LOOKUP_file() override;
    X509_LOOKUP_METHOD* X509_LOOKUP_hash_dir() override;
    int X509_LOOKUP_ctrl(X509_LOOKUP* ctx, int cmd, const char* argc, long argl,
                         char** ret) override;
    int X509_cmp_time(const ASN1_TIME* s, time_t* t) override;
    int X509_NAME_get_text_by_NID(X509_NAME* name, int nid, char* buf, int len) override;
    void* X509_get_ext_d2i(X509* x, int nid, int* crit, int* idx) override;
    struct stack_st_X509_CRL* X509_STORE_get1_crls(X509_STORE_CTX* st, X509_NAME* nm) override;
    int X509_STORE_set_flags(X509_STORE* ctx, unsigned long flags) override;
    X509_LOOKUP* X509_STORE_add_lookup(X509_STORE* v, X509_LOOKUP_METHOD* m) override;
    int X509_load_crl_file(X509_LOOKUP* ctx, const char* file, int type) override;
    void* X509_STORE_CTX_get_ex_data(X509_STORE_CTX* ctx, int idx) override;
    X509* X509_STORE_CTX_get_current_cert(X509_STORE_CTX* ctx) override;
    int X509_STORE_CTX_get_error(X509_STORE_CTX* ctx) override;
    void X509_VERIFY_PARAM_set_time(X509_VERIFY_PARAM* param, time_t t) override;
    X509_NAME* X509_get_subject_name(X509* a) override;
    X509_NAME* X509_get_issuer_name(X509* a) override;
    unsigned long X509_subject_name_hash(X509* x) override;
    unsigned long X509_issuer_name_hash(X509* a) override;
    unsigned long X509_NAME_hash(X509_NAME* x) override;
    int i2d_X509_NAME(X509_NAME* a, unsigned char** out) override;
    void X509_free(X509* a) override;
    void GENERAL_NAME_free(GENERAL_NAME* a) override;
    int sk_num(const OPENSSL_STACK* st) override;
    void* sk_value(const OPENSSL_STACK* st, int i) override;
    void sk_pop_free(OPENSSL_STACK* st, StackFreeFuncT func) override;
    int ASN1_STRING_type(ASN1_STRING* x) override;
    unsigned char* ASN1_STRING_data(ASN1_STRING* x) override;
    int ASN1_STRING_length(const ASN1_STRING* x) override;
    int ASN1_TIME_print(BIO* fp, const ASN1_TIME* a) override;
    void RAND_add(const void* buf, int num, double entropy) override;
    int RAND_status() override;
#ifndef OPENSSL_PROXY_TABLE_117
    long SSL_ctrl(SSL* s, int cmd, long larg, void* parg) override;
    X509_VERIFY_PARAM* SSL_get0_param(SSL* ssl) override;
    int X509_VERIFY_PARAM_set1_host(X509_VERIFY_PARAM* param, const char* name,
                                    size_t namelen) override;
    void X509_VERIFY_PARAM_set_hostflags(X509_VERIFY_PARAM* param, unsigned int flags) override;
    int X509_VERIFY_PARAM_set1_ip_asc(X509_VERIFY_PARAM* param, const char* ipasc) override;
    int X509_check_host(X509* x, const char* chk, size_t chklen, unsigned int flags,
                        char** peername) override;
    int X509_check_ip_asc(X509* x, const char* address, unsigned int flags) override;
    struct stack_st_X509* SSL_get_peer_cert_chain(const SSL* s) override;
    void CRL_DIST_POINTS_free(OPENSSL_STACK* a) override;
#endif
};
