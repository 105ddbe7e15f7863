// sec_EncryptionAlgorithmC: the interchangeable ciphers of the stored
// passwords. Each takes a data stream and gives a new one.
#pragma once

#include "common/containr/RefM.h"
#include "common/string/api/BasicTypes.h"
#include "seclib/sec_DataStreamC.h"
#include "seclib/sec_KeyGeneratorC.h"

// Slot order: destructor, deleting destructor, Encrypt, Decrypt,
// IsSupported.
class sec_EncryptionAlgorithmC {
public:
    // Takes a reference on generator (which may be null).
    explicit sec_EncryptionAlgorithmC(sec_KeyGeneratorC* generator) : m_poKeyGen(generator) {}
    virtual ~sec_EncryptionAlgorithmC() {}
    sec_EncryptionAlgorithmC(const sec_EncryptionAlgorithmC&) = delete;
    sec_EncryptionAlgorithmC& operator=(const sec_EncryptionAlgorithmC&) = delete;

    // A new stream owned by the caller, or null on failure.
    virtual sec_DataStreamC* Encrypt(const sec_DataStreamC* data) = 0;
    virtual sec_DataStreamC* Decrypt(const sec_DataStreamC* data) = 0;
    // Whether the algorithm can run on this machine.
    virtual BooleanT IsSupported() { return 1; }

    RefM<sec_KeyGeneratorC> m_poKeyGen;
};
