// Result codes of the password ciphers (message set 0x1B0) and their
// default records.
#pragma once

#include "common/error/api/ErrorTypes.h"
#include "common/error/api/MessageTableC.h"

#define SEC_MESSAGES(M)                                                                     \
    /* %s: the marker's letters */                                                          \
    M(AlgorithmUnavailable, 0xE1B00001, "e",                                                \
      "Encryption algorithm %s is not available on this system")                           \
    M(AlgorithmUnknown, 0xE1B00002, "e", "Encryption algorithm %s is not recognized")      \
    M(NoAlgorithm, 0xE1B00003, "e", "No encryption algorithm is available on this system") \
    /* %s: the call */                                                                      \
    M(CryptoCall, 0xE1B00004, "e", "Crypto library function %s failed")                    \
    /* code, library, function, reason */                                                   \
    M(OpenSSL, 0xE1B00006, "e", "OpenSSL error %1$lx: \"%4$s\" in %2$s function %3$s")     \
    M(Encrypt, 0xE1B00007, "e", "Encryption operation failed")                             \
    M(Decrypt, 0xE1B00008, "e", "Decryption operation failed")

// c_errSec<name>, the code, and c_textSec<name>, the record, of each message.
#define SEC_MESSAGE_NAMES(name, code, sev, text) \
    constexpr ErrorT c_errSec##name = code;      \
    constexpr const char c_textSec##name[] = MESSAGE_RECORD(sev, text);
SEC_MESSAGES(SEC_MESSAGE_NAMES)
#undef SEC_MESSAGE_NAMES
// The default records of the codes above, in this order.
MESSAGE_TABLE(c_secMessages, SEC_MESSAGES)

// Records c_errSecCryptoCall naming function; returns the code.
ErrorT sec_CryptoCallFailed(const char* function);
