#include "seclib/sec_CryptDeriveKey_3DES_SHA1C.h"

#include <cstring>

#include "seclib/sec_OpenSSL.h"
#include "seclib/sec_Trace.h"
#include "seclib/sec_Wipe.h"

namespace {

const int c_maxDigest = 64;  // EVP_MAX_MD_SIZE

// digest into out; false (reported as "EVP_Digest") when the call fails.
bool digestOf(OpenSSLProxyI* ssl, const EVP_MD* md, const unsigned char* data, size_t size,
              unsigned char* out, unsigned int& length) {
    length = 0;
    if (ssl->EVP_Digest(data, size, out, &length, md, nullptr) != 1 ||
        length > static_cast<unsigned int>(c_maxDigest)) {
        sec_OpenSSL_LodgeErrors(StringC("EVP_Digest", StringC::CC_ASCII));
        return false;
    }
    return true;
}

// The CryptDeriveKey expansion of a short hash: SHA-1 of the hash XORed
// into 64 bytes of 0x36, then into 64 bytes of 0x5C.
bool expand(OpenSSLProxyI* ssl, const EVP_MD* md, const unsigned char* hash, unsigned int size,
            unsigned char* key) {
    unsigned char buf1[64], buf2[64], k1[c_maxDigest], k2[c_maxDigest];
    std::memset(buf1, 0x36, sizeof buf1);
    std::memset(buf2, 0x5C, sizeof buf2);
    for (unsigned int i = 0; i < size && i < 64; ++i) {
        buf1[i] ^= hash[i];
        buf2[i] ^= hash[i];
    }
    unsigned int n1 = 0, n2 = 0;
    bool ok = digestOf(ssl, md, buf1, sizeof buf1, k1, n1);
    if (!ok) {
        g_secTrcKey("CryptDeriveKey-SHA1: EVP_Digest(k1) failed", ArgListC());
    } else if (!digestOf(ssl, md, buf2, sizeof buf2, k2, n2) ||
               n1 + n2 < static_cast<unsigned int>(sec_CryptDeriveKey_3DES_SHA1C::c_keyLength)) {
        g_secTrcKey("CryptDeriveKey-SHA1: EVP_Digest(k2) failed", ArgListC());
        ok = false;
    } else {
        unsigned char both[2 * c_maxDigest];
        std::memcpy(both, k1, n1);
        std::memcpy(both + n1, k2, n2);
        std::memcpy(key, both, sec_CryptDeriveKey_3DES_SHA1C::c_keyLength);
        sec_Wipe(both, sizeof both);
    }
    sec_Wipe(buf1, sizeof buf1);
    sec_Wipe(buf2, sizeof buf2);
    sec_Wipe(k1, sizeof k1);
    sec_Wipe(k2, sizeof k2);
    return ok;
}

// Sets or clears the lowest bit of each byte so it has an odd number of ones.
void oddParity(unsigned char* key, int size) {
    for (int i = 0; i < size; ++i) {
        unsigned char b = key[i] & 0xFE;
        const int ones = __builtin_popcount(b);
        key[i] = static_cast<unsigned char>(b | ((ones & 1) == 0 ? 1 : 0));
    }
}

}  // namespace

sec_KeyC* sec_CryptDeriveKey_3DES_SHA1C::GetKey() {
    g_secTrcKey("CryptDeriveKey-SHA1 deriving 3DES key of length %d", ArgListC(c_keyLength));
    OpenSSLProxyI* ssl = sec_OpenSSLProxy();
    const EVP_MD* md = ssl != nullptr ? ssl->EVP_sha1() : nullptr;
    const int mdSize = md != nullptr ? ssl->EVP_MD_size(md) : 0;
    if (2 * mdSize < c_keyLength || mdSize > c_maxDigest) {
        return nullptr;
    }
    sec_KeyC* inner = sec_KeyGeneratorDecoratorC::GetKey();
    if (inner == nullptr) {
        return nullptr;
    }
    unsigned char hash[c_maxDigest];
    unsigned char key[c_keyLength];
    unsigned int hashSize = 0;
    bool ok = digestOf(ssl, md, inner->GetRawKey(), inner->GetSize(), hash, hashSize);
    delete inner;
    if (!ok) {
        g_secTrcKey("CryptDeriveKey-SHA1: EVP_Digest() failed", ArgListC());
    } else if (hashSize >= static_cast<unsigned int>(c_keyLength)) {
        std::memcpy(key, hash, c_keyLength);
    } else {
        ok = expand(ssl, md, hash, hashSize, key);
    }
    sec_KeyC* result = nullptr;
    if (ok) {
        oddParity(key, c_keyLength);
        result = new sec_KeyC(key, c_keyLength);
    }
    sec_Wipe(hash, sizeof hash);
    sec_Wipe(key, sizeof key);
    return result;
}
