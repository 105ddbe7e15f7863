#include "seclib/sec_Errors.h"

#include "common/error/api/Error.h"
#include "seclib/sec_Trace.h"

ErrorT sec_CryptoCallFailed(const char* function) {
    g_secTrcOpenSSL("%s failed", ArgListC(function));
    return Error(c_errSecCryptoCall, c_textSecCryptoCall, ArgListC(function));
}
