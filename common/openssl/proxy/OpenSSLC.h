// OpenSSLC: the loader of the TLS module libtqmssl behind getOpenSSL.
#pragma once

#include "common/file/DynLoadC.h"
#include "common/openssl/proxy/OpenSSLI.h"
#include "common/string/api/StringC.h"

// The object has no state of its own: the library directory, the loaded
// module and the call table are process-wide, each made once.
class OpenSSLC : public OpenSSLI {
public:
    // What getOpenSSL does: makes the process-wide loader on the first call
    // (a version above 1 is traced and served as 1); null when it cannot be
    // made.
    static OpenSSLI* obtain(int version);

    void SetLibraryPath(const char* path) override;
    OpenSSLProxyI* getProxy() override;

    // Loads the module, first from the library directory (when it is an
    // absolute path), then by its bare name along the loader's search path.
    // The result, connected or not, is kept; null when no object could be
    // made. name is the module path that was loaded, empty when none was.
    static DynLoadC* getLibTqmSSL(StringC& name);

    // The oldest OpenSSL the module may report (1.0.2q).
    static constexpr unsigned long c_minimumVersion = 0x1000211fUL;
};
