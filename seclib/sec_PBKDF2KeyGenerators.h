// PBKDF2 (RFC 8018) over the inner key, with the one-byte salt setting:
// the key material of the two AES forms of stored passwords. The derived
// bytes are the key followed by the IV.
#pragma once

#include <cstddef>

#include "seclib/sec_KeyGeneratorC.h"

// HMAC-SHA1, 2048 iterations.
class sec_PBKDF2_HMAC_SHA1_KeyGeneratorC : public sec_KeyGeneratorDecoratorC {
public:
    sec_PBKDF2_HMAC_SHA1_KeyGeneratorC(sec_KeyGeneratorC* inner, size_t keylen)
        : sec_KeyGeneratorDecoratorC(inner), m_keylen(keylen) {}
    // m_keylen bytes; null (traced) when the library cannot derive them.
    sec_KeyC* GetKey() override;

    const size_t m_keylen;
};

// HMAC-SHA256, 1000 iterations.
class sec_PBKDF2_HMAC_SHA256_KeyGeneratorC : public sec_KeyGeneratorDecoratorC {
public:
    sec_PBKDF2_HMAC_SHA256_KeyGeneratorC(sec_KeyGeneratorC* inner, size_t keylen)
        : sec_KeyGeneratorDecoratorC(inner), m_keylen(keylen) {}
    sec_KeyC* GetKey() override;

    const size_t m_keylen;
};
