// The call table of the module under test, opened as the loader opens it.
// The module stays loaded for the rest of the process.
#pragma once

#include <dlfcn.h>

#include <string>

#include "common/openssl/tqmssl/OpenSSLHeaders.h"
// Included after OpenSSL's headers, which must not rename its slots.
#include "common/openssl/proxy/OpenSSLI.h"

namespace ssltest {

inline OpenSSLProxyI* moduleProxy() {
    static OpenSSLProxyI* s_proxy = [] {
        void* handle = dlopen(TQMSSL_TEST_MODULE, RTLD_NOW | RTLD_GLOBAL);
        if (handle == nullptr) return static_cast<OpenSSLProxyI*>(nullptr);
        auto entry = reinterpret_cast<GetOpenSSLProxyFuncT>(dlsym(handle, "getOpenSSLProxy"));
        return entry != nullptr ? entry() : nullptr;
    }();
    return s_proxy;
}

inline std::string hex(const unsigned char* p, size_t n) {
    static const char c_digits[] = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < n; ++i) {
        out += c_digits[p[i] >> 4];
        out += c_digits[p[i] & 15];
    }
    return out;
}

inline std::string unhex(const std::string& text) {
    std::string out;
    for (size_t i = 0; i + 1 < text.size(); i += 2) {
        out += static_cast<char>(std::stoi(text.substr(i, 2), nullptr, 16));
    }
    return out;
}

inline const unsigned char* bytes(const std::string& s) {
    return reinterpret_cast<const unsigned char*>(s.data());
}

}  // namespace ssltest
