// The module's one entry point and the providers its ciphers need.
#include "common/openssl/tqmssl/OpenSSLHeaders.h"
#include "common/openssl/tqmssl/TqmSSLProxyC.h"

namespace {

OSSL_PROVIDER* s_default = nullptr;
OSSL_PROVIDER* s_legacy = nullptr;

// Run by OpenSSL's own clean-up at process exit, before it frees the
// library context the providers belong to.
void unloadProviders() {
    if (s_legacy != nullptr) {
        ::OSSL_PROVIDER_unload(s_legacy);
    }
    if (s_default != nullptr) {
        ::OSSL_PROVIDER_unload(s_default);
    }
}

}  // namespace

// Loading any provider by hand stops OpenSSL from loading the default one
// on its own, so both are loaded. Without the legacy provider the DES
// ciphers fail at their first use; everything else still works. The
// module is never unloaded once its table is in use, so the clean-up
// handler stays valid.
TqmSSLProxyC::TqmSSLProxyC() {
    s_default = ::OSSL_PROVIDER_load(nullptr, "default");
    s_legacy = ::OSSL_PROVIDER_load(nullptr, "legacy");
    ::OPENSSL_atexit(unloadProviders);
}

TqmSSLProxyC::~TqmSSLProxyC() {}

extern "C" __attribute__((visibility("default"))) OpenSSLProxyI* getOpenSSLProxy() {
    static TqmSSLProxyC* s_proxy = new TqmSSLProxyC;
    return s_proxy;
}

#ifndef OPENSSL_PROXY_TABLE_117
extern "C" __attribute__((visibility("default"))) int getOpenSSLProxyCalls() {
    return c_openSslProxyCalls;
}
#endif
