// OpenSSLI: the loader of the TLS module libtqmssl, which gives out the
// module's OpenSSL call table.
#pragma once

#include "common/openssl/proxy/OpenSSLProxyI.h"

// The slot order is a binary interface between the deliverables.
class OpenSSLI {
public:
    // The directory in which the module is looked for first. It counts
    // only before the first getProxy: the module is loaded at most once.
    virtual void SetLibraryPath(const char* path) = 0;
    // The module's call table, or a table whose every call fails when the
    // module is missing, has no entry point or is too old. Never null; the
    // table lives as long as the process.
    virtual OpenSSLProxyI* getProxy() = 0;
    virtual ~OpenSSLI() {}
};

// Exported by libtqmcmn: the process-wide loader, made on the first call;
// null when it cannot be made. Callers pass 1.
extern "C" OpenSSLI* getOpenSSL(int version);

// The module's entry point "getOpenSSLProxy": its call table, owned by the
// module, or null.
typedef OpenSSLProxyI* (*GetOpenSSLProxyFuncT)();

// The module's second entry point "getOpenSSLProxyCalls": how many calls its
// table has (the destructors not counted). A module without it was built
// to the first 117 calls.
typedef int (*GetOpenSSLProxyCallsFuncT)();
