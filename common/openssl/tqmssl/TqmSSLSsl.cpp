// Library set-up, versions, connection objects and contexts.
#include "common/openssl/tqmssl/OpenSSLHeaders.h"
#include "common/openssl/tqmssl/TqmSSLAnchorList.h"
#include "common/openssl/tqmssl/TqmSSLProxyC.h"

namespace {

// A callback typed as 1.0 declared it, handed to 3.x, whose types differ
// only in ways the calling convention does not see (an ignored int result,
// const and pointer-to-pointer arguments).
template <typename ToT, typename FromT>
ToT callbackAs(FromT* f) {
    return reinterpret_cast<ToT>(reinterpret_cast<void (*)()>(f));
}

}  // namespace

int TqmSSLProxyC::SSL_get_ex_data_X509_STORE_CTX_idx() {
    return ::SSL_get_ex_data_X509_STORE_CTX_idx();
}

void TqmSSLProxyC::SSL_load_error_strings() {
    ::OPENSSL_init_ssl(OPENSSL_INIT_LOAD_SSL_STRINGS | OPENSSL_INIT_LOAD_CRYPTO_STRINGS, nullptr);
}

int TqmSSLProxyC::SSL_library_init() { return ::OPENSSL_init_ssl(0, nullptr); }

// 1.0 numbered the texts 0 and 2 to 5; 1.1 closed the gap.
const char* TqmSSLProxyC::SSLeay_version(int type) {
    switch (type) {
        case 0:
            return ::OpenSSL_version(OPENSSL_VERSION);
        case 2:
            return ::OpenSSL_version(OPENSSL_CFLAGS);
        case 3:
            return ::OpenSSL_version(OPENSSL_BUILT_ON);
        case 4:
            return ::OpenSSL_version(OPENSSL_PLATFORM);
        case 5:
            return ::OpenSSL_version(OPENSSL_DIR);
        default:
            return "not available";
    }
}

unsigned long TqmSSLProxyC::SSLeay() { return ::OpenSSL_version_num(); }

SSL* TqmSSLProxyC::SSL_new(SSL_CTX* ctx) { return ::SSL_new(ctx); }

void TqmSSLProxyC::SSL_free(SSL* ssl) { ::SSL_free(ssl); }

int TqmSSLProxyC::SSL_read(SSL* ssl, void* buf, int num) { return ::SSL_read(ssl, buf, num); }

int TqmSSLProxyC::SSL_write(SSL* ssl, const void* buf, int num) {
    return ::SSL_write(ssl, buf, num);
}

int TqmSSLProxyC::SSL_pending(const SSL* s) { return ::SSL_pending(s); }

int TqmSSLProxyC::SSL_peek(SSL* ssl, void* buf, int num) { return ::SSL_peek(ssl, buf, num); }

X509* TqmSSLProxyC::SSL_get_peer_certificate(const SSL* s) {
    return ::SSL_get1_peer_certificate(s);
}

int TqmSSLProxyC::SSL_get_error(const SSL* s, int ret_code) { return ::SSL_get_error(s, ret_code); }

SSL_SESSION* TqmSSLProxyC::SSL_get_session(const SSL* ssl) { return ::SSL_get_session(ssl); }

long TqmSSLProxyC::SSL_get_verify_result(const SSL* ssl) { return ::SSL_get_verify_result(ssl); }

// The chain check of the handshake, done again: the store of the SSL
// object's context, its verification parameters and callback, and the
// purpose of the peer's side; the outcome becomes the verify result.
int TqmSSLProxyC::ssl_verify_cert_chain(SSL* s, struct stack_st_X509* sk) {
    if (s == nullptr || sk == nullptr || sk_X509_num(sk) <= 0) {
        return 0;
    }
    X509_STORE_CTX* ctx = ::X509_STORE_CTX_new();
    if (ctx == nullptr) {
        return 0;
    }
    X509_STORE* store = ::SSL_CTX_get_cert_store(::SSL_get_SSL_CTX(s));
    int result = 0;
    if (::X509_STORE_CTX_init(ctx, store, sk_X509_value(sk, 0), sk) == 1) {
        ::X509_STORE_CTX_set_ex_data(ctx, ::SSL_get_ex_data_X509_STORE_CTX_idx(), s);
        ::X509_STORE_CTX_set_default(ctx, ::SSL_is_server(s) ? "ssl_client" : "ssl_server");
        ::X509_VERIFY_PARAM_set1(::X509_STORE_CTX_get0_param(ctx), ::SSL_get0_param(s));
        SSL_verify_cb callback = ::SSL_get_verify_callback(s);
        if (callback != nullptr) {
            ::X509_STORE_CTX_set_verify_cb(ctx, callback);
        }
        result = ::X509_verify_cert(ctx);
        // The anchor's list, judged by the callback as OpenSSL's own
        // failures are.
        if (result == 1 && TqmSSLAnchorListVerdict(ctx) != X509_V_OK) {
            result = callback != nullptr && callback(0, ctx) != 0 ? 1 : 0;
        }
        ::SSL_set_verify_result(s, ::X509_STORE_CTX_get_error(ctx));
    }
    ::X509_STORE_CTX_free(ctx);
    return result;
}

SSL_CTX* TqmSSLProxyC::SSL_get_SSL_CTX(const SSL* ssl) { return ::SSL_get_SSL_CTX(ssl); }

void* TqmSSLProxyC::SSL_get_ex_data(const SSL* ssl, int idx) { return ::SSL_get_ex_data(ssl, idx); }

int TqmSSLProxyC::SSL_connect(SSL* ssl) { return ::SSL_connect(ssl); }

void TqmSSLProxyC::SSL_set_bio(SSL* s, BIO* rbio, BIO* wbio) { ::SSL_set_bio(s, rbio, wbio); }

void TqmSSLProxyC::SSL_set_connect_state(SSL* s) { ::SSL_set_connect_state(s); }

int TqmSSLProxyC::SSL_set_ex_data(SSL* ssl, int idx, void* data) {
    return ::SSL_set_ex_data(ssl, idx, data);
}

int TqmSSLProxyC::SSL_get_ex_new_index(long argl, void* argp, CryptoExNewT* new_func,
                                       CryptoExDupT* dup_func, CryptoExFreeT* free_func) {
    return ::CRYPTO_get_ex_new_index(
        CRYPTO_EX_INDEX_SSL, argl, argp, callbackAs<CRYPTO_EX_new*>(new_func),
        callbackAs<CRYPTO_EX_dup*>(dup_func), callbackAs<CRYPTO_EX_free*>(free_func));
}

// The TLS 1.0-only method of 1.0 becomes the version-flexible client
// method; SSL_CTX_new sets its floor.
const SSL_METHOD* TqmSSLProxyC::TLSv1_client_method() { return ::TLS_client_method(); }

// Every context refuses protocols older than TLS 1.2.
SSL_CTX* TqmSSLProxyC::SSL_CTX_new(const SSL_METHOD* meth) {
    SSL_CTX* ctx = ::SSL_CTX_new(meth);
    if (ctx != nullptr && ::SSL_CTX_set_min_proto_version(ctx, TLS1_2_VERSION) != 1) {
        ::SSL_CTX_free(ctx);
        return nullptr;
    }
    return ctx;
}

void TqmSSLProxyC::SSL_CTX_free(SSL_CTX* ctx) { ::SSL_CTX_free(ctx); }

X509_STORE* TqmSSLProxyC::SSL_CTX_get_cert_store(const SSL_CTX* ctx) {
    return ::SSL_CTX_get_cert_store(ctx);
}

int TqmSSLProxyC::SSL_CTX_get_verify_mode(const SSL_CTX* ctx) {
    return ::SSL_CTX_get_verify_mode(ctx);
}

int TqmSSLProxyC::SSL_CTX_get_verify_depth(const SSL_CTX* ctx) {
    return ::SSL_CTX_get_verify_depth(ctx);
}

void TqmSSLProxyC::SSL_CTX_set_verify(SSL_CTX* ctx, int mode, SslVerifyCallbackT callback) {
    ::SSL_CTX_set_verify(ctx, mode, callback);
}

void TqmSSLProxyC::SSL_CTX_set_verify_depth(SSL_CTX* ctx, int depth) {
    ::SSL_CTX_set_verify_depth(ctx, depth);
}

int TqmSSLProxyC::SSL_CTX_set_default_verify_paths(SSL_CTX* ctx) {
    return ::SSL_CTX_set_default_verify_paths(ctx);
}

int TqmSSLProxyC::SSL_CTX_load_verify_locations(SSL_CTX* ctx, const char* CAfile,
                                                const char* CApath) {
    return ::SSL_CTX_load_verify_locations(ctx, CAfile, CApath);
}
