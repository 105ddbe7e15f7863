// SXEncryptionC: stored passwords to and from their stored text (an
// algorithm marker and Base64 ciphertext), with the passphrase setting as
// key material.
#pragma once

#include <cstddef>

#include "common/error/api/ErrorTypes.h"
#include "common/string/api/StringC.h"

class SXEncryptionC {
public:
    // The accepted algorithm names, compared ignoring case.
    static const char* const mDES;      // "DES"
    static const char* const mDES_56;   // "DES-56"
    static const char* const m3DES;     // "3DES"
    static const char* const mAES_128;  // "AES-128"
    static const char* const mAES_256;  // "AES-256"

    explicit SXEncryptionC(StringC algorithm);
    virtual ~SXEncryptionC();

    // The stored text of text. Whatever algorithm was named, it is written
    // in the AES-256 form ("!A2"), the strongest the format has; without the
    // TLS module nothing is written and the result is 0xE1B00003. The empty
    // text stays empty. 0x80000009 without encrypted.
    ErrorT Encrypt(StringC text, StringC* encrypted);
    // The password of a stored text in any of its five forms: decoded as
    // UTF-8 when the text starts with "!", as Latin-1 otherwise. On failure
    // decrypted is emptied and the result is the newest code the call
    // recorded (0xE1B00008 after its reason). 0x80000009 without decrypted.
    ErrorT Decrypt(StringC text, StringC* decrypted);

    // The passphrase setting's bytes (no terminator) in a new[] array the
    // caller wipes and frees; size receives their number.
    static unsigned char* GetConfigFileHeader(size_t& size);

    StringC mAlg;
};
