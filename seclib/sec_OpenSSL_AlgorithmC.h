// The ciphers taken from the TLS module's cipher library.
#pragma once

#include <cstddef>

#include "common/openssl/proxy/OpenSSLProxyI.h"
#include "seclib/sec_EncryptionAlgorithmC.h"
#include "seclib/sec_KeyC.h"

// A library cipher with its lengths. OpenSSL 3 keeps EVP_CIPHER opaque and
// the call table has no length queries, so the lengths come from here,
// with the call that gives the cipher.
struct sec_CipherShapeT {
    const EVP_CIPHER* (OpenSSLProxyI::*m_cipher)();
    int key_len;
    int iv_len;
    int block_size;
};

extern const sec_CipherShapeT c_secAes256Cbc;  // 32 / 16 / 16
extern const sec_CipherShapeT c_secAes128Cbc;  // 16 / 16 / 16
extern const sec_CipherShapeT c_secDesEde3Cbc; // 24 / 8 / 8
extern const sec_CipherShapeT c_secDesEcb;     // 8 / 0 / 8

// Key and IV come from the generator's key material, fetched once: the key
// is its first key_len bytes, the IV the iv_len bytes after them when the
// material is that long, else all zero.
class sec_OpenSSL_AlgorithmC : public sec_EncryptionAlgorithmC {
public:
    // With zeroPad, the data is zero-filled to whole blocks and the
    // library's block padding is off; otherwise PKCS #7 padding is on.
    sec_OpenSSL_AlgorithmC(sec_KeyGeneratorC* generator, const sec_CipherShapeT& shape,
                           BooleanT zeroPad);
    ~sec_OpenSSL_AlgorithmC() override;

    sec_DataStreamC* Encrypt(const sec_DataStreamC* data) override;
    sec_DataStreamC* Decrypt(const sec_DataStreamC* data) override;
    // The library gave the cipher and the generator a key of key_len bytes
    // at least.
    BooleanT IsSupported() override;

    sec_KeyC* m_pKey;               // owned; null when there is none
    const EVP_CIPHER* m_pCipher;    // null without the TLS module
    size_t m_nBlockSize;
    BooleanT m_bZeroPad;
    const sec_CipherShapeT* m_pShape;

private:
    // Runs the cipher over data; null (reported) on a failed call.
    sec_DataStreamC* run(const sec_DataStreamC* data, bool encrypt);
    void keyAndIv(unsigned char* iv) const;
};

class sec_OpenSSL_Aes256C : public sec_OpenSSL_AlgorithmC {
public:
    explicit sec_OpenSSL_Aes256C(sec_KeyGeneratorC* generator);
};

class sec_OpenSSL_Aes128C : public sec_OpenSSL_AlgorithmC {
public:
    explicit sec_OpenSSL_Aes128C(sec_KeyGeneratorC* generator);
};

// With compatible, the key is derived from the generator's material as the
// Windows CryptoAPI's CryptDeriveKey does for 3DES from SHA-1.
class sec_OpenSSL_3DesC : public sec_OpenSSL_AlgorithmC {
public:
    sec_OpenSSL_3DesC(sec_KeyGeneratorC* generator, BooleanT compatible);
};

class sec_OpenSSL_DesC : public sec_OpenSSL_AlgorithmC {
public:
    explicit sec_OpenSSL_DesC(sec_KeyGeneratorC* generator);
};
