// A TLS module reporting the OpenSSL version VARIANT_VERSION with the text
// VARIANT_TEXT (a string, or nullptr); every other call fails.
#include "common/openssl/proxy/OpenSSLI.h"
#include "common/openssl/proxy/OpenSSLProxyStubC.h"

namespace {

class FixedVersionProxyC : public OpenSSLProxyStubC {
public:
    unsigned long SSLeay() override { return VARIANT_VERSION; }
    const char* SSLeay_version(int type) override { return type == 0 ? VARIANT_TEXT : nullptr; }
};

}  // namespace

extern "C" __attribute__((visibility("default"))) OpenSSLProxyI* getOpenSSLProxy() {
    static FixedVersionProxyC s_proxy;
    return &s_proxy;
}
