#include "seclib/sec_PBKDF2KeyGenerators.h"

#include <climits>

#include "seclib/sec_OpenSSL.h"
#include "seclib/sec_Settings.h"
#include "seclib/sec_Trace.h"
#include "seclib/sec_Wipe.h"

namespace {

struct Pbkdf2FormT {
    const EVP_MD* (OpenSSLProxyI::*m_digest)();
    int m_iterations;
    const char* m_trace;
    const char* m_failure;
};

const Pbkdf2FormT c_sha1 = {&OpenSSLProxyI::EVP_sha1, 2048,
                            "PBKDF2-HMAC-SHA1 deriving key(+IV) of length %d",
                            "PBKDF2-HMAC-SHA1 failed"};
const Pbkdf2FormT c_sha256 = {&OpenSSLProxyI::EVP_sha256, 1000,
                              "PBKDF2-HMAC-SHA256 deriving key(+IV) of length %d",
                              "PBKDF2-HMAC-SHA256 failed"};

sec_KeyC* derive(const Pbkdf2FormT& form, sec_KeyGeneratorDecoratorC& self, size_t keylen) {
    g_secTrcKey(form.m_trace, ArgListC(static_cast<int>(keylen)));
    if (keylen == 0 || keylen > INT_MAX) {
        g_secTrcKey(form.m_failure, ArgListC());
        return nullptr;
    }
    sec_KeyC* password = self.sec_KeyGeneratorDecoratorC::GetKey();
    if (password == nullptr) {
        return nullptr;
    }
    OpenSSLProxyI* ssl = sec_OpenSSLProxy();
    const EVP_MD* digest = ssl != nullptr ? (ssl->*form.m_digest)() : nullptr;
    const unsigned char salt = sec_Pbkdf2Salt();
    unsigned char* out = new unsigned char[keylen];
    const bool ok = digest != nullptr && password->GetSize() <= INT_MAX &&
                    ssl->PKCS5_PBKDF2_HMAC(reinterpret_cast<const char*>(password->GetRawKey()),
                                           static_cast<int>(password->GetSize()), &salt, 1,
                                           form.m_iterations, digest, static_cast<int>(keylen),
                                           out) == 1;
    delete password;
    sec_KeyC* key = ok ? new sec_KeyC(out, keylen) : nullptr;
    sec_ReleaseBytes(out, keylen);
    if (!ok) {
        g_secTrcKey(form.m_failure, ArgListC());
    }
    return key;
}

}  // namespace

sec_KeyC* sec_PBKDF2_HMAC_SHA1_KeyGeneratorC::GetKey() { return derive(c_sha1, *this, m_keylen); }

sec_KeyC* sec_PBKDF2_HMAC_SHA256_KeyGeneratorC::GetKey() {
    return derive(c_sha256, *this, m_keylen);
}
