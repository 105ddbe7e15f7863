// Server names (SNI), host and address checks, and the peer's chain.
#include "common/openssl/tqmssl/OpenSSLHeaders.h"
#include "common/openssl/tqmssl/TqmSSLProxyC.h"

#ifndef OPENSSL_PROXY_TABLE_117

long TqmSSLProxyC::SSL_ctrl(SSL* s, int cmd, long larg, void* parg) {
    return ::SSL_ctrl(s, cmd, larg, parg);
}

X509_VERIFY_PARAM* TqmSSLProxyC::SSL_get0_param(SSL* ssl) { return ::SSL_get0_param(ssl); }

int TqmSSLProxyC::X509_VERIFY_PARAM_set1_host(X509_VERIFY_PARAM* param, const char* name,
                                              size_t namelen) {
    return ::X509_VERIFY_PARAM_set1_host(param, name, namelen);
}

void TqmSSLProxyC::X509_VERIFY_PARAM_set_hostflags(X509_VERIFY_PARAM* param, unsigned int flags) {
    ::X509_VERIFY_PARAM_set_hostflags(param, flags);
}

int TqmSSLProxyC::X509_VERIFY_PARAM_set1_ip_asc(X509_VERIFY_PARAM* param, const char* ipasc) {
    return ::X509_VERIFY_PARAM_set1_ip_asc(param, ipasc);
}

int TqmSSLProxyC::X509_check_host(X509* x, const char* chk, size_t chklen, unsigned int flags,
                                  char** peername) {
    return ::X509_check_host(x, chk, chklen, flags, peername);
}

int TqmSSLProxyC::X509_check_ip_asc(X509* x, const char* address, unsigned int flags) {
    return ::X509_check_ip_asc(x, address, flags);
}

struct stack_st_X509* TqmSSLProxyC::SSL_get_peer_cert_chain(const SSL* s) {
    return ::SSL_get_peer_cert_chain(s);
}

void TqmSSLProxyC::CRL_DIST_POINTS_free(OPENSSL_STACK* a) {
    ::CRL_DIST_POINTS_free(reinterpret_cast<CRL_DIST_POINTS*>(a));
}

#endif
