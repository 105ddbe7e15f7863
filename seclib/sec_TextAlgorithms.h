// The two keyless steps of the cipher family: Base64 and plain text.
#pragma once

#include "seclib/sec_EncryptionAlgorithmC.h"

// Encrypt gives the Base64 text (RFC 4648, "=" padding, one line) with its
// terminating zero byte; Decrypt decodes the text up to its first zero byte.
class sec_Base64C : public sec_EncryptionAlgorithmC {
public:
    sec_Base64C() : sec_EncryptionAlgorithmC(nullptr) {}
    sec_DataStreamC* Encrypt(const sec_DataStreamC* data) override;
    sec_DataStreamC* Decrypt(const sec_DataStreamC* data) override;
};

// Both directions copy the data.
class sec_PlainTextC : public sec_EncryptionAlgorithmC {
public:
    sec_PlainTextC() : sec_EncryptionAlgorithmC(nullptr) {}
    sec_DataStreamC* Encrypt(const sec_DataStreamC* data) override;
    sec_DataStreamC* Decrypt(const sec_DataStreamC* data) override;
};
