#include "seclib/sec_Errors.h"

#include "common/error/api/Error.h"
#include "seclib/sec_Trace.h"

// Records: 0x01, style, 0x01, severity, 0x01, problem.
const char c_textSecAlgorithmUnavailable[] =
    "\001\001e\001Encryption algorithm %s is not available on this system";
const char c_textSecAlgorithmUnknown[] = "\001\001e\001Encryption algorithm %s is not recognized";
const char c_textSecNoAlgorithm[] =
    "\001\001e\001No encryption algorithm is available on this system";
const char c_textSecCryptoCall[] = "\001\001e\001Crypto library function %s failed";
const char c_textSecOpenSSL[] = "\001\001e\001OpenSSL error %1$lx: \"%4$s\" in %2$s function %3$s";
const char c_textSecEncrypt[] = "\001\001e\001Encryption operation failed";
const char c_textSecDecrypt[] = "\001\001e\001Decryption operation failed";

ErrorT sec_CryptoCallFailed(const char* function) {
    g_secTrcOpenSSL("%s failed", ArgListC(function));
    return Error(c_errSecCryptoCall, c_textSecCryptoCall, ArgListC(function));
}
