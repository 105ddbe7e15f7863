// The cipher library, reached only through the TLS module's call table.
#pragma once

#include "common/openssl/proxy/OpenSSLProxyI.h"
#include "common/string/api/StringC.h"

// The call table of getOpenSSL(1); null only when the loader cannot be
// made. Without the module every call of the table fails or gives null.
OpenSSLProxyI* sec_OpenSSLProxy();

// Traces and records (0xE1B00006) every error waiting in the library's
// queue, oldest first, then traces and records 0xE1B00004 naming function.
// OpenSSL 3 keeps no function names: that argument is empty there.
void sec_OpenSSL_LodgeErrors(StringC function);
