// Exported entry point: the loader of the TLS module.
#include "common/openssl/proxy/OpenSSLC.h"
#include "common/tqmcmn/Export.h"

TQM_EXPORT OpenSSLI* getOpenSSL(int version) { return OpenSSLC::obtain(version); }
