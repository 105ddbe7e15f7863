// OpenSSLProxyShortC: the call table handed out for a module whose table
// has only the first 117 calls. Those go to the module; every later call
// fails as the stub's does, so that nothing calls past the module's table.
#pragma once

#include "common/openssl/proxy/OpenSSLProxyStubC.h"

class OpenSSLProxyShortC : public OpenSSLProxyStubC {
public:
    // inner is the module's table; not owned.
    explicit OpenSSLProxyShortC(OpenSSLProxyI* inner) : m_inner(inner) {}
    ~OpenSSLProxyShortC() override;

    unsigned long ERR_get_error() override { return m_inner->ERR_get_error(); }
    const char* ERR_lib_error_string(unsigned long e) override {
        return m_inner->ERR_lib_error_string(e);
    }
    const char* ERR_func_error_string(unsigned long e) override {
        return m_inner->ERR_func_error_string(e);
    }
    const char* ERR_reason_error_string(unsigned long e) override {
        return m_inner->ERR_reason_error_string(e);
    }
    int EVP_EncryptInit(EVP_CIPHER_CTX* ctx, const EVP_CIPHER* cipher, const unsigned char* key,
                        const unsigned char* iv) override {
        return m_inner->EVP_EncryptInit(ctx, cipher, key, iv);
    }
    int EVP_EncryptInit_ex(EVP_CIPHER_CTX* ctx, const EVP_CIPHER* cipher, ENGINE* impl,
                           const unsigned char* key, const unsigned char* iv) override {
        return m_inner->EVP_EncryptInit_ex(ctx, cipher, impl, key, iv);
    }
    int EVP_EncryptUpdate(EVP_CIPHER_CTX* ctx, unsigned char* out, int* outl,
                          const unsigned char* in, int inl) override {
        return m_inner->EVP_EncryptUpdate(ctx, out, outl, in, inl);
    }
    int EVP_EncryptFinal_ex(EVP_CIPHER_CTX* ctx, unsigned char* out, int* outl) override {
        return m_inner->EVP_EncryptFinal_ex(ctx, out, outl);
    }
    int EVP_EncryptFinal(EVP_CIPHER_CTX* ctx, unsigned char* out, int* outl) override {
        return m_inner->EVP_EncryptFinal(ctx, out, outl);
    }
    int EVP_DecryptInit(EVP_CIPHER_CTX* ctx, const EVP_CIPHER* cipher, const unsigned char* key,
                        const unsigned char* iv) override {
        return m_inner->EVP_DecryptInit(ctx, cipher, key, iv);
    }
    int EVP_DecryptInit_ex(EVP_CIPHER_CTX* ctx, const EVP_CIPHER* cipher, ENGINE* impl,
                           const unsigned char* key, const unsigned char* iv) override {
        return m_inner->EVP_DecryptInit_ex(ctx, cipher, impl, key, iv);
    }
    int EVP_DecryptUpdate(EVP_CIPHER_CTX* ctx, unsigned char* out, int* outl,
                          const unsigned char* in, int inl) override {
        return m_inner->EVP_DecryptUpdate(ctx, out, outl, in, inl);
    }
    int EVP_DecryptFinal(EVP_CIPHER_CTX* ctx, unsigned char* outm, int* outl) override {
        return m_inner->EVP_DecryptFinal(ctx, outm, outl);
    }
    int EVP_DecryptFinal_ex(EVP_CIPHER_CTX* ctx, unsigned char* outm, int* outl) override {
        return m_inner->EVP_DecryptFinal_ex(ctx, outm, outl);
    }
    int EVP_CipherInit(EVP_CIPHER_CTX* ctx, const EVP_CIPHER* cipher, const unsigned char* key,
                       const unsigned char* iv, int enc) override {
        return m_inner->EVP_CipherInit(ctx, cipher, key, iv, enc);
    }
    int EVP_CipherInit_ex(EVP_CIPHER_CTX* ctx, const EVP_CIPHER* cipher, ENGINE* impl,
                          const unsigned char* key, const unsigned char* iv, int enc) override {
        return m_inner->EVP_CipherInit_ex(ctx, cipher, impl, key, iv, enc);
    }
    int EVP_CipherUpdate(EVP_CIPHER_CTX* ctx, unsigned char* out, int* outl,
                         const unsigned char* in, int inl) override {
        return m_inner->EVP_CipherUpdate(ctx, out, outl, in, inl);
    }
    int EVP_CipherFinal(EVP_CIPHER_CTX* ctx, unsigned char* outm, int* outl) override {
        return m_inner->EVP_CipherFinal(ctx, outm, outl);
    }
    int EVP_CipherFinal_ex(EVP_CIPHER_CTX* ctx, unsigned char* outm, int* outl) override {
        return m_inner->EVP_CipherFinal_ex(ctx, outm, outl);
    }
    void EVP_CIPHER_CTX_init(EVP_CIPHER_CTX* a) override { m_inner->EVP_CIPHER_CTX_init(a); }
    int EVP_CIPHER_CTX_cleanup(EVP_CIPHER_CTX* a) override {
        return m_inner->EVP_CIPHER_CTX_cleanup(a);
    }
    EVP_CIPHER_CTX* EVP_CIPHER_CTX_new() override { return m_inner->EVP_CIPHER_CTX_new(); }
    void EVP_CIPHER_CTX_free(EVP_CIPHER_CTX* a) override { m_inner->EVP_CIPHER_CTX_free(a); }
    int EVP_CIPHER_CTX_set_key_length(EVP_CIPHER_CTX* x, int keylen) override {
        return m_inner->EVP_CIPHER_CTX_set_key_length(x, keylen);
    }
    int EVP_CIPHER_CTX_set_padding(EVP_CIPHER_CTX* c, int pad) override {
        return m_inner->EVP_CIPHER_CTX_set_padding(c, pad);
    }
    int EVP_CIPHER_CTX_ctrl(EVP_CIPHER_CTX* ctx, int type, int arg, void* ptr) override {
        return m_inner->EVP_CIPHER_CTX_ctrl(ctx, type, arg, ptr);
    }
    int EVP_CIPHER_CTX_rand_key(EVP_CIPHER_CTX* ctx, unsigned char* key) override {
        return m_inner->EVP_CIPHER_CTX_rand_key(ctx, key);
    }
    const EVP_CIPHER* EVP_des_ecb() override { return m_inner->EVP_des_ecb(); }
    const EVP_CIPHER* EVP_des_ede3_cbc() override { return m_inner->EVP_des_ede3_cbc(); }
    const EVP_CIPHER* EVP_aes_128_cbc() override { return m_inner->EVP_aes_128_cbc(); }
    const EVP_CIPHER* EVP_aes_256_cbc() override { return m_inner->EVP_aes_256_cbc(); }
    const EVP_MD* EVP_sha1() override { return m_inner->EVP_sha1(); }
    const EVP_MD* EVP_sha256() override { return m_inner->EVP_sha256(); }
    int EVP_MD_size(const EVP_MD* md) override { return m_inner->EVP_MD_size(md); }
    int EVP_Digest(const void* data, size_t count, unsigned char* md, unsigned int* size,
                   const EVP_MD* type, ENGINE* impl) override {
        return m_inner->EVP_Digest(data, count, md, size, type, impl);
    }
    int PKCS5_PBKDF2_HMAC(const char* pass, int passlen, const unsigned char* salt, int saltlen,
                          int iter, const EVP_MD* digest, int keylen, unsigned char* out) override {
        return m_inner->PKCS5_PBKDF2_HMAC(pass, passlen, salt, saltlen, iter, digest, keylen, out);
    }
    void OPENSSL_cleanse(void* ptr, size_t len) override { m_inner->OPENSSL_cleanse(ptr, len); }
    void ERR_load_BIO_strings() override { m_inner->ERR_load_BIO_strings(); }
    void ERR_load_CRYPTO_strings() override { m_inner->ERR_load_CRYPTO_strings(); }
    void ERR_load_crypto_strings() override { m_inner->ERR_load_crypto_strings(); }
    void OPENSSL_add_all_algorithms_noconf() override {
        m_inner->OPENSSL_add_all_algorithms_noconf();
    }
    BIO_METHOD* BIO_s_mem() override { return m_inner->BIO_s_mem(); }
    BIO* BIO_new(BIO_METHOD* type) override { return m_inner->BIO_new(type); }
    int BIO_free(BIO* a) override { return m_inner->BIO_free(a); }
    int BIO_write(BIO* b, const void* data, int len) override {
        return m_inner->BIO_write(b, data, len);
    }
    long BIO_ctrl(BIO* bp, int cmd, long larg, void* parg) override {
        return m_inner->BIO_ctrl(bp, cmd, larg, parg);
    }
    void BIO_free_all(BIO* a) override { m_inner->BIO_free_all(a); }
    int BIO_nread0(BIO* bio, char** buf) override { return m_inner->BIO_nread0(bio, buf); }
    int BIO_nread(BIO* bio, char** buf, int num) override {
        return m_inner->BIO_nread(bio, buf, num);
    }
    int BIO_nwrite0(BIO* bio, char** buf) override { return m_inner->BIO_nwrite0(bio, buf); }
    int BIO_nwrite(BIO* bio, char** buf, int num) override {
        return m_inner->BIO_nwrite(bio, buf, num);
    }
    int BIO_new_bio_pair(BIO** bio1, size_t writebuf1, BIO** bio2, size_t writebuf2) override {
        return m_inner->BIO_new_bio_pair(bio1, writebuf1, bio2, writebuf2);
    }
    int SSL_get_ex_data_X509_STORE_CTX_idx() override {
        return m_inner->SSL_get_ex_data_X509_STORE_CTX_idx();
    }
    void SSL_load_error_strings() override { m_inner->SSL_load_error_strings(); }
    int SSL_library_init() override { return m_inner->SSL_library_init(); }
    const char* SSLeay_version(int type) override { return m_inner->SSLeay_version(type); }
    unsigned long SSLeay() override { return m_inner->SSLeay(); }
    SSL* SSL_new(SSL_CTX* ctx) override { return m_inner->SSL_new(ctx); }
    void SSL_free(SSL* ssl) override { m_inner->SSL_free(ssl); }
    int SSL_read(SSL* ssl, void* buf, int num) override { return m_inner->SSL_read(ssl, buf, num); }
    int SSL_write(SSL* ssl, const void* buf, int num) override {
        return m_inner->SSL_write(ssl, buf, num);
    }
    int SSL_pending(const SSL* s) override { return m_inner->SSL_pending(s); }
    int SSL_peek(SSL* ssl, void* buf, int num) override { return m_inner->SSL_peek(ssl, buf, num); }
    X509* SSL_get_peer_certificate(const SSL* s) override {
        return m_inner->SSL_get_peer_certificate(s);
    }
    int SSL_get_error(const SSL* s, int ret_code) override {
        return m_inner->SSL_get_error(s, ret_code);
    }
    SSL_SESSION* SSL_get_session(const SSL* ssl) override { return m_inner->SSL_get_session(ssl); }
    long SSL_get_verify_result(const SSL* ssl) override {
        return m_inner->SSL_get_verify_result(ssl);
    }
    int ssl_verify_cert_chain(SSL* s, struct stack_st_X509* sk) override {
        return m_inner->ssl_verify_cert_chain(s, sk);
    }
    SSL_CTX* SSL_get_SSL_CTX(const SSL* ssl) override { return m_inner->SSL_get_SSL_CTX(ssl); }
    void* SSL_get_ex_data(const SSL* ssl, int idx) override {
        return m_inner->SSL_get_ex_data(ssl, idx);
    }
    int SSL_connect(SSL* ssl) override { return m_inner->SSL_connect(ssl); }
    void SSL_set_bio(SSL* s, BIO* rbio, BIO* wbio) override { m_inner->SSL_set_bio(s, rbio, wbio); }
    void SSL_set_connect_state(SSL* s) override { m_inner->SSL_set_connect_state(s); }
    int SSL_set_ex_data(SSL* ssl, int idx, void* data) override {
        return m_inner->SSL_set_ex_data(ssl, idx, data);
    }
    int SSL_get_ex_new_index(long argl, void* argp, CryptoExNewT* new_func, CryptoExDupT* dup_func,
                             CryptoExFreeT* free_func) override {
        return m_inner->SSL_get_ex_new_index(argl, argp, new_func, dup_func, free_func);
    }
    const SSL_METHOD* TLSv1_client_method() override { return m_inner->TLSv1_client_method(); }
    SSL_CTX* SSL_CTX_new(const SSL_METHOD* meth) override { return m_inner->SSL_CTX_new(meth); }
    void SSL_CTX_free(SSL_CTX* ctx) override { m_inner->SSL_CTX_free(ctx); }
    X509_STORE* SSL_CTX_get_cert_store(const SSL_CTX* ctx) override {
        return m_inner->SSL_CTX_get_cert_store(ctx);
    }
    int SSL_CTX_get_verify_mode(const SSL_CTX* ctx) override {
        return m_inner->SSL_CTX_get_verify_mode(ctx);
    }
    int SSL_CTX_get_verify_depth(const SSL_CTX* ctx) override {
        return m_inner->SSL_CTX_get_verify_depth(ctx);
    }
    void SSL_CTX_set_verify(SSL_CTX* ctx, int mode, SslVerifyCallbackT callback) override {
        m_inner->SSL_CTX_set_verify(ctx, mode, callback);
    }
    void SSL_CTX_set_verify_depth(SSL_CTX* ctx, int depth) override {
        m_inner->SSL_CTX_set_verify_depth(ctx, depth);
    }
    int SSL_CTX_set_default_verify_paths(SSL_CTX* ctx) override {
        return m_inner->SSL_CTX_set_default_verify_paths(ctx);
    }
    int SSL_CTX_load_verify_locations(SSL_CTX* ctx, const char* CAfile,
                                      const char* CApath) override {
        return m_inner->SSL_CTX_load_verify_locations(ctx, CAfile, CApath);
    }
    const char* X509_verify_cert_error_string(long n) override {
        return m_inner->X509_verify_cert_error_string(n);
    }
    X509_LOOKUP_METHOD* X509_LOOKUP_file() override { return m_inner->X509_LOOKUP_file(); }
    X509_LOOKUP_METHOD* X509_LOOKUP_hash_dir() override { return m_inner->X509_LOOKUP_hash_dir(); }
    int X509_LOOKUP_ctrl(X509_LOOKUP* ctx, int cmd, const char* argc, long argl,
                         char** ret) override {
        return m_inner->X509_LOOKUP_ctrl(ctx, cmd, argc, argl, ret);
    }
    int X509_cmp_time(const ASN1_TIME* s, time_t* t) override {
        return m_inner->X509_cmp_time(s, t);
    }
    int X509_NAME_get_text_by_NID(X509_NAME* name, int nid, char* buf, int len) override {
        return m_inner->X509_NAME_get_text_by_NID(name, nid, buf, len);
    }
    void* X509_get_ext_d2i(X509* x, int nid, int* crit, int* idx) override {
        return m_inner->X509_get_ext_d2i(x, nid, crit, idx);
    }
    struct stack_st_X509_CRL* X509_STORE_get1_crls(X509_STORE_CTX* st, X509_NAME* nm) override {
        return m_inner->X509_STORE_get1_crls(st, nm);
    }
    int X509_STORE_set_flags(X509_STORE* ctx, unsigned long flags) override {
        return m_inner->X509_STORE_set_flags(ctx, flags);
    }
    X509_LOOKUP* X509_STORE_add_lookup(X509_STORE* v, X509_LOOKUP_METHOD* m) override {
        return m_inner->X509_STORE_add_lookup(v, m);
    }
    int X509_load_crl_file(X509_LOOKUP* ctx, const char* file, int type) override {
        return m_inner->X509_load_crl_file(ctx, file, type);
    }
    void* X509_STORE_CTX_get_ex_data(X509_STORE_CTX* ctx, int idx) override {
        return m_inner->X509_STORE_CTX_get_ex_data(ctx, idx);
    }
    X509* X509_STORE_CTX_get_current_cert(X509_STORE_CTX* ctx) override {
        return m_inner->X509_STORE_CTX_get_current_cert(ctx);
    }
    int X509_STORE_CTX_get_error(X509_STORE_CTX* ctx) override {
        return m_inner->X509_STORE_CTX_get_error(ctx);
    }
    void X509_VERIFY_PARAM_set_time(X509_VERIFY_PARAM* param, time_t t) override {
        m_inner->X509_VERIFY_PARAM_set_time(param, t);
    }
    X509_NAME* X509_get_subject_name(X509* a) override { return m_inner->X509_get_subject_name(a); }
    X509_NAME* X509_get_issuer_name(X509* a) override { return m_inner->X509_get_issuer_name(a); }
    unsigned long X509_subject_name_hash(X509* x) override {
        return m_inner->X509_subject_name_hash(x);
    }
    unsigned long X509_issuer_name_hash(X509* a) override {
        return m_inner->X509_issuer_name_hash(a);
    }
    unsigned long X509_NAME_hash(X509_NAME* x) override { return m_inner->X509_NAME_hash(x); }
    int i2d_X509_NAME(X509_NAME* a, unsigned char** out) override {
        return m_inner->i2d_X509_NAME(a, out);
    }
    void X509_free(X509* a) override { m_inner->X509_free(a); }
    void GENERAL_NAME_free(GENERAL_NAME* a) override { m_inner->GENERAL_NAME_free(a); }
    int sk_num(const OPENSSL_STACK* st) override { return m_inner->sk_num(st); }
    void* sk_value(const OPENSSL_STACK* st, int i) override { return m_inner->sk_value(st, i); }
    void sk_pop_free(OPENSSL_STACK* st, StackFreeFuncT func) override {
        m_inner->sk_pop_free(st, func);
    }
    int ASN1_STRING_type(ASN1_STRING* x) override { return m_inner->ASN1_STRING_type(x); }
    unsigned char* ASN1_STRING_data(ASN1_STRING* x) override {
        return m_inner->ASN1_STRING_data(x);
    }
    int ASN1_STRING_length(const ASN1_STRING* x) override { return m_inner->ASN1_STRING_length(x); }
    int ASN1_TIME_print(BIO* fp, const ASN1_TIME* a) override {
        return m_inner->ASN1_TIME_print(fp, a);
    }
    void RAND_add(const void* buf, int num, double entropy) override {
        m_inner->RAND_add(buf, num, entropy);
    }
    int RAND_status() override { return m_inner->RAND_status(); }

private:
    OpenSSLProxyI* m_inner;
};
