// sec_DesC: DES in ECB mode over the built-in DES core, the cipher of the
// two DES forms of stored passwords.
#pragma once

#include "seclib/sec_EncryptionAlgorithmC.h"

// Slot order: the base's, then GetKey.
class sec_DesC : public sec_EncryptionAlgorithmC {
public:
    explicit sec_DesC(sec_KeyGeneratorC* generator);

    // The data zero-filled to a multiple of 8 bytes and encrypted.
    sec_DataStreamC* Encrypt(const sec_DataStreamC* data) override;
    // The data decrypted at the same length; null unless it is a whole
    // number of 8-byte blocks.
    sec_DataStreamC* Decrypt(const sec_DataStreamC* data) override;
    // A new key from the generator, made afresh for every call; owned by
    // the caller.
    virtual sec_KeyC* GetKey();

    // False when the key's first 8 bytes are one of the 4 weak or 12
    // semi-weak DES keys (odd-parity form); the key has 8 bytes at least.
    static BooleanT CheckKey(sec_KeyC* key);
    // Encrypts (mode 0) or decrypts (mode 1) every whole 8-byte block of
    // buffer in place. A missing, short, weak or semi-weak key transforms
    // nothing and records 0xE1B00004 naming "DES"; the result is then false.
    BooleanT DES(unsigned char* buffer, unsigned long length, short mode);

    static constexpr unsigned long KEYSIZE = 8;
};
