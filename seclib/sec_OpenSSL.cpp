#include "seclib/sec_OpenSSL.h"

#include <atomic>

#include "common/error/api/Error.h"
#include "common/openssl/proxy/OpenSSLI.h"
#include "common/string/api/Sys8C.h"
#include "seclib/sec_Errors.h"
#include "seclib/sec_Trace.h"

namespace {

std::atomic<bool> s_errorTextsLoaded{false};

}  // namespace

OpenSSLProxyI* sec_OpenSSLProxy() {
    OpenSSLI* loader = getOpenSSL(1);
    return loader != nullptr ? loader->getProxy() : nullptr;
}

void sec_OpenSSL_LodgeErrors(StringC function) {
    OpenSSLProxyI* ssl = sec_OpenSSLProxy();
    if (ssl != nullptr) {
        for (unsigned long code = ssl->ERR_get_error(); code != 0; code = ssl->ERR_get_error()) {
            if (!s_errorTextsLoaded.exchange(true)) {
                ssl->ERR_load_crypto_strings();
            }
            const char* lib = ssl->ERR_lib_error_string(code);
            const char* func = ssl->ERR_func_error_string(code);
            const char* reason = ssl->ERR_reason_error_string(code);
            g_secTrcOpenSSL("OpenSSL error %#lx: %s: %s: %s",
                            ArgListC(code) << lib << func << reason);
            Error(c_errSecOpenSSL, c_textSecOpenSSL, ArgListC(code) << lib << func << reason);
        }
    }
    Sys8C name(function);
    sec_CryptoCallFailed(name);
}
