// The 3DES key derivation of the Windows CryptoAPI's CryptDeriveKey from a
// SHA-1 hash of the inner key.
#pragma once

#include "seclib/sec_KeyGeneratorC.h"

class sec_CryptDeriveKey_3DES_SHA1C : public sec_KeyGeneratorDecoratorC {
public:
    using sec_KeyGeneratorDecoratorC::sec_KeyGeneratorDecoratorC;
    // 24 bytes of odd parity each; null when the library cannot hash (its
    // failures are reported).
    sec_KeyC* GetKey() override;

    static constexpr int c_keyLength = 24;
};
