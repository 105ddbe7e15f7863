// sec_PwdEncryptionC: the stored form of a password: an optional algorithm
// marker and the Base64 text of the ciphertext.
#pragma once

#include "seclib/sec_EncryptionAlgorithmC.h"

// The stored forms, weakest first.
enum sec_AlgorithmT {
    AlgNone = 0,
    AlgDES = 1,     // unmarked legacy form: DES-ECB, 40-bit key, Latin-1 text
    AlgDES56 = 2,   // "!D1": DES-ECB, 56-bit key
    Alg3DES = 3,    // "!D3": 3DES-EDE-CBC, CryptDeriveKey key, zero IV
    AlgAES128 = 4,  // "!A1": AES-128-CBC, PBKDF2-HMAC-SHA1 key and IV
    AlgAES256 = 5   // "!A2": AES-256-CBC, PBKDF2-HMAC-SHA256 key and IV
};

// Steps to the next weaker algorithm (AlgNone stays); returns the old value.
sec_AlgorithmT operator--(sec_AlgorithmT& algorithm, int);

// Slot order: destructor, deleting destructor, Encrypt, Decrypt,
// IsSupported. The key material of every form comes from one generator.
class sec_PwdEncryptionC : public sec_EncryptionAlgorithmC {
public:
    // Takes a reference on keyGenerator; algorithm is the form Encrypt writes.
    sec_PwdEncryptionC(sec_KeyGeneratorC* keyGenerator, sec_AlgorithmT algorithm);
    ~sec_PwdEncryptionC() override;

    // The stored text (marker, Base64, zero byte) of data in the form m_Alg.
    // Null when that form cannot run here (0xE1B00003 recorded; there is no
    // fall-back to a weaker form) or a step failed (0xE1B00007).
    sec_DataStreamC* Encrypt(const sec_DataStreamC* data) override;
    // The plain bytes of a stored text, in whichever form its marker names;
    // null (0xE1B00008 recorded, after the reason) on failure.
    sec_DataStreamC* Decrypt(const sec_DataStreamC* data) override;

    // The cipher of a form over generator, supported or not (callers ask
    // IsSupported); null for AlgNone or an unknown value. Owned by the caller.
    static sec_EncryptionAlgorithmC* CreateAlgorithm(sec_AlgorithmT algorithm,
                                                     sec_KeyGeneratorC* generator);
    // The cipher of the strongest supported form from algorithm down to
    // AlgDES; algorithm is set to the form chosen, and failures of the
    // stronger forms are rolled back. Null (0xE1B00003) when none runs.
    static sec_EncryptionAlgorithmC* CreateAlgorithmWithFallback(sec_AlgorithmT& algorithm,
                                                                 sec_KeyGeneratorC* generator);

    // The three-character marker of a form; "" for AlgDES and AlgNone.
    static const char* Marker(sec_AlgorithmT algorithm);

    sec_AlgorithmT m_Alg;
    RefM<sec_KeyGeneratorC> m_KeyGen;
    sec_EncryptionAlgorithmC* m_poBase64;  // owned: the Base64 step
};
