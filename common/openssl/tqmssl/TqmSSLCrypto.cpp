// Errors, ciphers, digests, key derivation and random numbers.
#include "common/openssl/tqmssl/OpenSSLHeaders.h"
#include "common/openssl/tqmssl/TqmSSLProxyC.h"

unsigned long TqmSSLProxyC::ERR_get_error() { return ::ERR_get_error(); }

const char* TqmSSLProxyC::ERR_lib_error_string(unsigned long e) {
    return ::ERR_lib_error_string(e);
}

// OpenSSL 3 keeps no function names in its error codes.
const char* TqmSSLProxyC::ERR_func_error_string(unsigned long) { return nullptr; }

const char* TqmSSLProxyC::ERR_reason_error_string(unsigned long e) {
    return ::ERR_reason_error_string(e);
}

int TqmSSLProxyC::EVP_EncryptInit(EVP_CIPHER_CTX* ctx, const EVP_CIPHER* cipher,
                                  const unsigned char* key, const unsigned char* iv) {
    return ::EVP_EncryptInit(ctx, cipher, key, iv);
}

int TqmSSLProxyC::EVP_EncryptInit_ex(EVP_CIPHER_CTX* ctx, const EVP_CIPHER* cipher, ENGINE* impl,
                                     const unsigned char* key, const unsigned char* iv) {
    return ::EVP_EncryptInit_ex(ctx, cipher, impl, key, iv);
}

int TqmSSLProxyC::EVP_EncryptUpdate(EVP_CIPHER_CTX* ctx, unsigned char* out, int* outl,
                                    const unsigned char* in, int inl) {
    return ::EVP_EncryptUpdate(ctx, out, outl, in, inl);
}

int TqmSSLProxyC::EVP_EncryptFinal_ex(EVP_CIPHER_CTX* ctx, unsigned char* out, int* outl) {
    return ::EVP_EncryptFinal_ex(ctx, out, outl);
}

int TqmSSLProxyC::EVP_EncryptFinal(EVP_CIPHER_CTX* ctx, unsigned char* out, int* outl) {
    return ::EVP_EncryptFinal(ctx, out, outl);
}

int TqmSSLProxyC::EVP_DecryptInit(EVP_CIPHER_CTX* ctx, const EVP_CIPHER* cipher,
                                  const unsigned char* key, const unsigned char* iv) {
    return ::EVP_DecryptInit(ctx, cipher, key, iv);
}

int TqmSSLProxyC::EVP_DecryptInit_ex(EVP_CIPHER_CTX* ctx, const EVP_CIPHER* cipher, ENGINE* impl,
                                     const unsigned char* key, const unsigned char* iv) {
    return ::EVP_DecryptInit_ex(ctx, cipher, impl, key, iv);
}

int TqmSSLProxyC::EVP_DecryptUpdate(EVP_CIPHER_CTX* ctx, unsigned char* out, int* outl,
                                    const unsigned char* in, int inl) {
    return ::EVP_DecryptUpdate(ctx, out, outl, in, inl);
}

int TqmSSLProxyC::EVP_DecryptFinal(EVP_CIPHER_CTX* ctx, unsigned char* outm, int* outl) {
    return ::EVP_DecryptFinal(ctx, outm, outl);
}

int TqmSSLProxyC::EVP_DecryptFinal_ex(EVP_CIPHER_CTX* ctx, unsigned char* outm, int* outl) {
    return ::EVP_DecryptFinal_ex(ctx, outm, outl);
}

int TqmSSLProxyC::EVP_CipherInit(EVP_CIPHER_CTX* ctx, const EVP_CIPHER* cipher,
                                 const unsigned char* key, const unsigned char* iv, int enc) {
    return ::EVP_CipherInit(ctx, cipher, key, iv, enc);
}

int TqmSSLProxyC::EVP_CipherInit_ex(EVP_CIPHER_CTX* ctx, const EVP_CIPHER* cipher, ENGINE* impl,
                                    const unsigned char* key, const unsigned char* iv, int enc) {
    return ::EVP_CipherInit_ex(ctx, cipher, impl, key, iv, enc);
}

int TqmSSLProxyC::EVP_CipherUpdate(EVP_CIPHER_CTX* ctx, unsigned char* out, int* outl,
                                   const unsigned char* in, int inl) {
    return ::EVP_CipherUpdate(ctx, out, outl, in, inl);
}

int TqmSSLProxyC::EVP_CipherFinal(EVP_CIPHER_CTX* ctx, unsigned char* outm, int* outl) {
    return ::EVP_CipherFinal(ctx, outm, outl);
}

int TqmSSLProxyC::EVP_CipherFinal_ex(EVP_CIPHER_CTX* ctx, unsigned char* outm, int* outl) {
    return ::EVP_CipherFinal_ex(ctx, outm, outl);
}

// A context is opaque since 1.1: init and cleanup both become a reset of a
// context made by EVP_CIPHER_CTX_new.
void TqmSSLProxyC::EVP_CIPHER_CTX_init(EVP_CIPHER_CTX* a) { ::EVP_CIPHER_CTX_reset(a); }

int TqmSSLProxyC::EVP_CIPHER_CTX_cleanup(EVP_CIPHER_CTX* a) { return ::EVP_CIPHER_CTX_reset(a); }

EVP_CIPHER_CTX* TqmSSLProxyC::EVP_CIPHER_CTX_new() { return ::EVP_CIPHER_CTX_new(); }

void TqmSSLProxyC::EVP_CIPHER_CTX_free(EVP_CIPHER_CTX* a) { ::EVP_CIPHER_CTX_free(a); }

int TqmSSLProxyC::EVP_CIPHER_CTX_set_key_length(EVP_CIPHER_CTX* x, int keylen) {
    return ::EVP_CIPHER_CTX_set_key_length(x, keylen);
}

int TqmSSLProxyC::EVP_CIPHER_CTX_set_padding(EVP_CIPHER_CTX* c, int pad) {
    return ::EVP_CIPHER_CTX_set_padding(c, pad);
}

int TqmSSLProxyC::EVP_CIPHER_CTX_ctrl(EVP_CIPHER_CTX* ctx, int type, int arg, void* ptr) {
    return ::EVP_CIPHER_CTX_ctrl(ctx, type, arg, ptr);
}

int TqmSSLProxyC::EVP_CIPHER_CTX_rand_key(EVP_CIPHER_CTX* ctx, unsigned char* key) {
    return ::EVP_CIPHER_CTX_rand_key(ctx, key);
}

const EVP_CIPHER* TqmSSLProxyC::EVP_des_ecb() { return ::EVP_des_ecb(); }

const EVP_CIPHER* TqmSSLProxyC::EVP_des_ede3_cbc() { return ::EVP_des_ede3_cbc(); }

const EVP_CIPHER* TqmSSLProxyC::EVP_aes_128_cbc() { return ::EVP_aes_128_cbc(); }

const EVP_CIPHER* TqmSSLProxyC::EVP_aes_256_cbc() { return ::EVP_aes_256_cbc(); }

const EVP_MD* TqmSSLProxyC::EVP_sha1() { return ::EVP_sha1(); }

const EVP_MD* TqmSSLProxyC::EVP_sha256() { return ::EVP_sha256(); }

int TqmSSLProxyC::EVP_MD_size(const EVP_MD* md) { return ::EVP_MD_get_size(md); }

int TqmSSLProxyC::EVP_Digest(const void* data, size_t count, unsigned char* md, unsigned int* size,
                             const EVP_MD* type, ENGINE* impl) {
    return ::EVP_Digest(data, count, md, size, type, impl);
}

int TqmSSLProxyC::PKCS5_PBKDF2_HMAC(const char* pass, int passlen, const unsigned char* salt,
                                    int saltlen, int iter, const EVP_MD* digest, int keylen,
                                    unsigned char* out) {
    return ::PKCS5_PBKDF2_HMAC(pass, passlen, salt, saltlen, iter, digest, keylen, out);
}

void TqmSSLProxyC::OPENSSL_cleanse(void* ptr, size_t len) { ::OPENSSL_cleanse(ptr, len); }

// The string and algorithm loaders of 1.0 are library initialisation in 3.x.
void TqmSSLProxyC::ERR_load_BIO_strings() {
    ::OPENSSL_init_crypto(OPENSSL_INIT_LOAD_CRYPTO_STRINGS, nullptr);
}

void TqmSSLProxyC::ERR_load_CRYPTO_strings() {
    ::OPENSSL_init_crypto(OPENSSL_INIT_LOAD_CRYPTO_STRINGS, nullptr);
}

void TqmSSLProxyC::ERR_load_crypto_strings() {
    ::OPENSSL_init_crypto(OPENSSL_INIT_LOAD_CRYPTO_STRINGS, nullptr);
}

void TqmSSLProxyC::OPENSSL_add_all_algorithms_noconf() {
    ::OPENSSL_init_crypto(OPENSSL_INIT_ADD_ALL_CIPHERS | OPENSSL_INIT_ADD_ALL_DIGESTS, nullptr);
}

void TqmSSLProxyC::RAND_add(const void* buf, int num, double entropy) {
    ::RAND_add(buf, num, entropy);
}

int TqmSSLProxyC::RAND_status() { return ::RAND_status(); }
