// A TLS module whose entry point gives no call table.
#include "common/openssl/proxy/OpenSSLI.h"

extern "C" __attribute__((visibility("default"))) OpenSSLProxyI* getOpenSSLProxy() {
    return nullptr;
}
