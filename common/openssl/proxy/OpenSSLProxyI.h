// OpenSSLProxyI: the OpenSSL call table that the TLS module hands out. Each
// operation has the name, parameters, result and meaning of the OpenSSL 1.0
// function of that name.
#pragma once

#include "common/openssl/proxy/OpenSSLTypes.h"

// The slot order is a binary interface between libtqmcmn, its users and the
// TLS module: keep the declaration order. The final pair is deliberately
// EVP_EncryptFinal_ex, EVP_EncryptFinal but EVP_DecryptFinal,
// EVP_DecryptFinal_ex.
class OpenSSLProxyI {
public:
    virtual unsigned long ERR_get_error() = 0;
    virtual const char* ERR_lib_error_string(unsigned long e) = 0;
    virtual const char* ERR_func_error_string(unsigned long e) = 0;
    virtual const char* ERR_reason_error_string(unsigned long e) = 0;
    virtual int EVP_EncryptInit(EVP_CIPHER_CTX* ctx, const EVP_CIPHER* cipher,
                                const unsigned char* key, const unsigned char* iv) = 0;
    virtual int EVP_EncryptInit_ex(EVP_CIPHER_CTX* ctx, const EVP_CIPHER* cipher, ENGINE* impl,
                                   const unsigned char* key, const unsigned char* iv) = 0;
    virtual int EVP_EncryptUpdate(EVP_CIPHER_CTX* ctx, unsigned char* out, int* outl,
                                  const unsigned char* in, int inl) = 0;
    virtual int EVP_EncryptFinal_ex(EVP_CIPHER_CTX* ctx, unsigned char* out, int* outl) = 0;
    virtual int EVP_EncryptFinal(EVP_CIPHER_CTX* ctx, unsigned char* out, int* outl) = 0;
    virtual int EVP_DecryptInit(EVP_CIPHER_CTX* ctx, const EVP_CIPHER* cipher,
                                const unsigned char* key, const unsigned char* iv) = 0;
    virtual int EVP_DecryptInit_ex(EVP_CIPHER_CTX* ctx, const EVP_CIPHER* cipher, ENGINE* impl,
                                   const unsigned char* key, const unsigned char* iv) = 0;
    virtual int EVP_DecryptUpdate(EVP_CIPHER_CTX* ctx, unsigned char* out, int* outl,
                                  const unsigned char* in, int inl) = 0;
    virtual int EVP_DecryptFinal(EVP_CIPHER_CTX* ctx, unsigned char* outm, int* outl) = 0;
    virtual int EVP_DecryptFinal_ex(EVP_CIPHER_CTX* ctx, unsigned char* outm, int* outl) = 0;
    virtual int EVP_CipherInit(EVP_CIPHER_CTX* ctx, const EVP_CIPHER* cipher,
                               const unsigned char* key, const unsigned char* iv, int enc) = 0;
    virtual int EVP_CipherInit_ex(EVP_CIPHER_CTX* ctx, const EVP_CIPHER* cipher, ENGINE* impl,
                                  const unsigned char* key, const unsigned char* iv, int enc) = 0;
    virtual int EVP_CipherUpdate(EVP_CIPHER_CTX* ctx, unsigned char* out, int* outl,
                                 const unsigned char* in, int inl) = 0;
    virtual int EVP_CipherFinal(EVP_CIPHER_CTX* ctx, unsigned char* outm, int* outl) = 0;
    virtual int EVP_CipherFinal_ex(EVP_CIPHER_CTX* ctx, unsigned char* outm, int* outl) = 0;
    virtual void EVP_CIPHER_CTX_init(EVP_CIPHER_CTX* a) = 0;
    virtual int EVP_CIPHER_CTX_cleanup(EVP_CIPHER_CTX* a) = 0;
    // Owned by the caller, freed with EVP_CIPHER_CTX_free.
    virtual EVP_CIPHER_CTX* EVP_CIPHER_CTX_new() = 0;
    virtual void EVP_CIPHER_CTX_free(EVP_CIPHER_CTX* a) = 0;
    virtual int EVP_CIPHER_CTX_set_key_length(EVP_CIPHER_CTX* x, int keylen) = 0;
    virtual int EVP_CIPHER_CTX_set_padding(EVP_CIPHER_CTX* c, int pad) = 0;
    virtual int EVP_CIPHER_CTX_ctrl(EVP_CIPHER_CTX* ctx, int type, int arg, void* ptr) = 0;
    virtual int EVP_CIPHER_CTX_rand_key(EVP_CIPHER_CTX* ctx, unsigned char* key) = 0;
    virtual const EVP_CIPHER* EVP_des_ecb() = 0;
    virtual const EVP_CIPHER* EVP_des_ede3_cbc() = 0;
    virtual const EVP_CIPHER* EVP_aes_128_cbc() = 0;
    virtual const EVP_CIPHER* EVP_aes_256_cbc() = 0;
    virtual const EVP_MD* EVP_sha1() = 0;
    virtual const EVP_MD* EVP_sha256() = 0;
    virtual int EVP_MD_size(const EVP_MD* md) = 0;
    virtual int EVP_Digest(const void* data, size_t count, unsigned char* md, unsigned int* size,
                           const EVP_MD* type, ENGINE* impl) = 0;
    virtual int PKCS5_PBKDF2_HMAC(const char* pass, int passlen, const unsigned char* salt,
                                  int saltlen, int iter, const EVP_MD* digest, int keylen,
                                  unsigned char* out) = 0;
    virtual void OPENSSL_cleanse(void* ptr, size_t len) = 0;
    virtual void ERR_load_BIO_strings() = 0;
    virtual void ERR_load_CRYPTO_strings() = 0;
    virtual void ERR_load_crypto_strings() = 0;
    virtual void OPENSSL_add_all_algorithms_noconf() = 0;
    virtual BIO_METHOD* BIO_s_mem() = 0;
    virtual BIO* BIO_new(BIO_METHOD* type) = 0;
    virtual int BIO_free(BIO* a) = 0;
    virtual int BIO_write(BIO* b, const void* data, int len) = 0;
    virtual long BIO_ctrl(BIO* bp, int cmd, long larg, void* parg) = 0;
    virtual void BIO_free_all(BIO* a) = 0;
    virtual int BIO_nread0(BIO* bio, char** buf) = 0;
    virtual int BIO_nread(BIO* bio, char** buf, int num) = 0;
    virtual int BIO_nwrite0(BIO* bio, char** buf) = 0;
    virtual int BIO_nwrite(BIO* bio, char** buf, int num) = 0;
    virtual int BIO_new_bio_pair(BIO** bio1, size_t writebuf1, BIO** bio2, size_t writebuf2) = 0;
    virtual int SSL_get_ex_data_X509_STORE_CTX_idx() = 0;
    virtual void SSL_load_error_strings() = 0;
    virtual int SSL_library_init() = 0;
    // The 1.0 type numbers: 0 version, 2 compiler flags, 3 build date,
    // 4 platform, 5 directory.
    virtual const char* SSLeay_version(int type) = 0;
    virtual unsigned long SSLeay() = 0;
    virtual SSL* SSL_new(SSL_CTX* ctx) = 0;
    virtual void SSL_free(SSL* ssl) = 0;
    virtual int SSL_read(SSL* ssl, void* buf, int num) = 0;
    virtual int SSL_write(SSL* ssl, const void* buf, int num) = 0;
    virtual int SSL_pending(const SSL* s) = 0;
    virtual int SSL_peek(SSL* ssl, void* buf, int num) = 0;
    // A new reference, freed by the caller with X509_free.
    virtual X509* SSL_get_peer_certificate(const SSL* s) = 0;
    virtual int SSL_get_error(const SSL* s, int ret_code) = 0;
    virtual SSL_SESSION* SSL_get_session(const SSL* ssl) = 0;
    virtual long SSL_get_verify_result(const SSL* ssl) = 0;
    // Verifies sk (the peer's certificate first) against the store of the
    // SSL object's context and makes the outcome its verify result; 1 when
    // the chain verifies. With revocation checks on, a self-signed trust
    // anchor needs a current list of its own, whatever OpenSSL's release
    // does with it.
    virtual int ssl_verify_cert_chain(SSL* s, struct stack_st_X509* sk) = 0;
    virtual SSL_CTX* SSL_get_SSL_CTX(const SSL* ssl) = 0;
    virtual void* SSL_get_ex_data(const SSL* ssl, int idx) = 0;
    virtual int SSL_connect(SSL* ssl) = 0;
    virtual void SSL_set_bio(SSL* s, BIO* rbio, BIO* wbio) = 0;
    virtual void SSL_set_connect_state(SSL* s) = 0;
    virtual int SSL_set_ex_data(SSL* ssl, int idx, void* data) = 0;
    virtual int SSL_get_ex_new_index(long argl, void* argp, CryptoExNewT* new_func,
                                     CryptoExDupT* dup_func, CryptoExFreeT* free_func) = 0;
    virtual const SSL_METHOD* TLSv1_client_method() = 0;
    virtual SSL_CTX* SSL_CTX_new(const SSL_METHOD* meth) = 0;
    virtual void SSL_CTX_free(SSL_CTX* ctx) = 0;
    virtual X509_STORE* SSL_CTX_get_cert_store(const SSL_CTX* ctx) = 0;
    virtual int SSL_CTX_get_verify_mode(const SSL_CTX* ctx) = 0;
    virtual int SSL_CTX_get_verify_depth(const SSL_CTX* ctx) = 0;
    virtual void SSL_CTX_set_verify(SSL_CTX* ctx, int mode, SslVerifyCallbackT callback) = 0;
    virtual void SSL_CTX_set_verify_depth(SSL_CTX* ctx, int depth) = 0;
    virtual int SSL_CTX_set_default_verify_paths(SSL_CTX* ctx) = 0;
    virtual int SSL_CTX_load_verify_locations(SSL_CTX* ctx, const char* CAfile,
                                              const char* CApath) = 0;
    virtual const char* X509_verify_cert_error_string(long n) = 0;
    virtual X509_LOOKUP_METHOD* X509_LOOKUP_file() = 0;
    virtual X509_LOOKUP_METHOD* X509_LOOKUP_hash_dir() = 0;
    virtual int X509_LOOKUP_ctrl(X509_LOOKUP* ctx, int cmd, const char* argc, long argl,
                                 char** ret) = 0;
    virtual int X509_cmp_time(const ASN1_TIME* s, time_t* t) = 0;
    virtual int X509_NAME_get_text_by_NID(X509_NAME* name, int nid, char* buf, int len) = 0;
    virtual void* X509_get_ext_d2i(X509* x, int nid, int* crit, int* idx) = 0;
    // The revocation lists of issuer nm, owned by the caller.
    virtual struct stack_st_X509_CRL* X509_STORE_get1_crls(X509_STORE_CTX* st, X509_NAME* nm) = 0;
    virtual int X509_STORE_set_flags(X509_STORE* ctx, unsigned long flags) = 0;
    virtual X509_LOOKUP* X509_STORE_add_lookup(X509_STORE* v, X509_LOOKUP_METHOD* m) = 0;
    virtual int X509_load_crl_file(X509_LOOKUP* ctx, const char* file, int type) = 0;
    virtual void* X509_STORE_CTX_get_ex_data(X509_STORE_CTX* ctx, int idx) = 0;
    virtual X509* X509_STORE_CTX_get_current_cert(X509_STORE_CTX* ctx) = 0;
    virtual int X509_STORE_CTX_get_error(X509_STORE_CTX* ctx) = 0;
    virtual void X509_VERIFY_PARAM_set_time(X509_VERIFY_PARAM* param, time_t t) = 0;
    virtual X509_NAME* X509_get_subject_name(X509* a) = 0;
    virtual X509_NAME* X509_get_issuer_name(X509* a) = 0;
    virtual unsigned long X509_subject_name_hash(X509* x) = 0;
    virtual unsigned long X509_issuer_name_hash(X509* a) = 0;
    virtual unsigned long X509_NAME_hash(X509_NAME* x) = 0;
    virtual int i2d_X509_NAME(X509_NAME* a, unsigned char** out) = 0;
    virtual void X509_free(X509* a) = 0;
    virtual void GENERAL_NAME_free(GENERAL_NAME* a) = 0;
    virtual int sk_num(const OPENSSL_STACK* st) = 0;
    virtual void* sk_value(const OPENSSL_STACK* st, int i) = 0;
    virtual void sk_pop_free(OPENSSL_STACK* st, StackFreeFuncT func) = 0;
    virtual int ASN1_STRING_type(ASN1_STRING* x) = 0;
    virtual unsigned char* ASN1_STRING_data(ASN1_STRING* x) = 0;
    virtual int ASN1_STRING_length(const ASN1_STRING* x) = 0;
    virtual int ASN1_TIME_print(BIO* fp, const ASN1_TIME* a) = 0;
    virtual void RAND_add(const void* buf, int num, double entropy) = 0;
    virtual int RAND_status() = 0;
    virtual ~OpenSSLProxyI() {}

#ifndef OPENSSL_PROXY_TABLE_117
    // Calls added after the destructors, so that a module built to the
    // first 117 calls keeps its slots. The loader asks a module for its
    // count (getOpenSSLProxyCalls) and answers these with failure for a
    // module that lacks them.

    // SSL_set_tlsext_host_name is SSL_ctrl(s, SSL_CTRL_SET_TLSEXT_HOSTNAME,
    // TLSEXT_NAMETYPE_host_name, name).
    virtual long SSL_ctrl(SSL* s, int cmd, long larg, void* parg) = 0;
    // The SSL object's own verification parameters, owned by it.
    virtual X509_VERIFY_PARAM* SSL_get0_param(SSL* ssl) = 0;
    virtual int X509_VERIFY_PARAM_set1_host(X509_VERIFY_PARAM* param, const char* name,
                                            size_t namelen) = 0;
    virtual void X509_VERIFY_PARAM_set_hostflags(X509_VERIFY_PARAM* param, unsigned int flags) = 0;
    virtual int X509_VERIFY_PARAM_set1_ip_asc(X509_VERIFY_PARAM* param, const char* ipasc) = 0;
    // 1 on a match, 0 on none, negative on malformed input.
    virtual int X509_check_host(X509* x, const char* chk, size_t chklen, unsigned int flags,
                                char** peername) = 0;
    virtual int X509_check_ip_asc(X509* x, const char* address, unsigned int flags) = 0;
    // The chain the server sent, peer certificate first; owned by the SSL
    // object's session.
    virtual struct stack_st_X509* SSL_get_peer_cert_chain(const SSL* s) = 0;
    // Frees what X509_get_ext_d2i gave for NID_crl_distribution_points.
    virtual void CRL_DIST_POINTS_free(OPENSSL_STACK* a) = 0;
#endif
};

// The number of calls of the table above (the destructors not counted).
#ifndef OPENSSL_PROXY_TABLE_117
constexpr int c_openSslProxyCalls = 126;
#else
constexpr int c_openSslProxyCalls = 117;
#endif
// The calls every module has.
constexpr int c_openSslProxyFirstCalls = 117;
