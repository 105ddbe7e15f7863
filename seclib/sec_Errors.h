// Result codes of the password ciphers (message set 0x1B0) and their
// default texts.
#pragma once

#include "common/error/api/ErrorTypes.h"

constexpr ErrorT c_errSecAlgorithmUnavailable = 0xE1B00001;  // "%s": the marker's letters
constexpr ErrorT c_errSecAlgorithmUnknown = 0xE1B00002;      // "%s": the marker's letters
constexpr ErrorT c_errSecNoAlgorithm = 0xE1B00003;
constexpr ErrorT c_errSecCryptoCall = 0xE1B00004;            // "%s": the call
constexpr ErrorT c_errSecOpenSSL = 0xE1B00006;  // code, library, function, reason
constexpr ErrorT c_errSecEncrypt = 0xE1B00007;
constexpr ErrorT c_errSecDecrypt = 0xE1B00008;

extern const char c_textSecAlgorithmUnavailable[];
extern const char c_textSecAlgorithmUnknown[];
extern const char c_textSecNoAlgorithm[];
extern const char c_textSecCryptoCall[];
extern const char c_textSecOpenSSL[];
extern const char c_textSecEncrypt[];
extern const char c_textSecDecrypt[];

// Records c_errSecCryptoCall naming function; returns the code.
ErrorT sec_CryptoCallFailed(const char* function);
