// The OpenSSL types of the call table, declared opaque with OpenSSL's own
// structure tags, so that a file may include this and OpenSSL's headers
// together.
#pragma once

#include <cstddef>
#include <ctime>

typedef struct asn1_string_st ASN1_STRING;
typedef struct asn1_string_st ASN1_TIME;
typedef struct bio_st BIO;
typedef struct bio_method_st BIO_METHOD;
typedef struct crypto_ex_data_st CRYPTO_EX_DATA;
typedef struct engine_st ENGINE;
typedef struct evp_cipher_st EVP_CIPHER;
typedef struct evp_cipher_ctx_st EVP_CIPHER_CTX;
typedef struct evp_md_st EVP_MD;
typedef struct GENERAL_NAME_st GENERAL_NAME;
typedef struct ssl_st SSL;
typedef struct ssl_ctx_st SSL_CTX;
typedef struct ssl_method_st SSL_METHOD;
typedef struct ssl_session_st SSL_SESSION;
typedef struct stack_st OPENSSL_STACK;
typedef struct x509_st X509;
typedef struct X509_name_st X509_NAME;
typedef struct x509_store_st X509_STORE;
typedef struct x509_store_ctx_st X509_STORE_CTX;
typedef struct x509_lookup_st X509_LOOKUP;
typedef struct x509_lookup_method_st X509_LOOKUP_METHOD;
typedef struct X509_VERIFY_PARAM_st X509_VERIFY_PARAM;

// STACK_OF(X509) and STACK_OF(X509_CRL).
struct stack_st_X509;
struct stack_st_X509_CRL;

// The application-data callbacks of SSL_get_ex_new_index, typed as OpenSSL
// 1.0 declared them (CRYPTO_EX_new, CRYPTO_EX_dup, CRYPTO_EX_free).
typedef int CryptoExNewT(void* parent, void* ptr, CRYPTO_EX_DATA* ad, int idx, long argl,
                         void* argp);
typedef int CryptoExDupT(CRYPTO_EX_DATA* to, CRYPTO_EX_DATA* from, void* from_d, int idx, long argl,
                         void* argp);
typedef void CryptoExFreeT(void* parent, void* ptr, CRYPTO_EX_DATA* ad, int idx, long argl,
                           void* argp);

// The certificate check called during a handshake (SSL_CTX_set_verify).
typedef int (*SslVerifyCallbackT)(int ok, X509_STORE_CTX* store);
// Frees one element of a stack (sk_pop_free).
typedef void (*StackFreeFuncT)(void* element);
