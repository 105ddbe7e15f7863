// The client context, made once per process at the first TLS stream.
#include "common/netlib/OpenSSLContext.h"

#include <arpa/inet.h>
#include <strings.h>
#include <sys/stat.h>

#include <cstdlib>

#include "common/netlib/NetIfC.h"
#include "common/netlib/OpenSSLCalls.h"
#include "common/netlib/OpenSSLStreamC.h"
#include "common/netlib/StreamRegistryC.h"
#include "common/netlib/TransferTrace.h"

namespace {

constexpr long long c_defaultCrlMaxBytes = 16LL * 1024 * 1024;
constexpr long long c_defaultCrlSeconds = 120;

bool isFile(const std::string& p) {
    struct stat st;
    return !p.empty() && stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool isDir(const std::string& p) {
    struct stat st;
    return !p.empty() && stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

long long positive(const char* name, long long def) {
    const std::string v = TlsSetting(name, "");
    char* end = nullptr;
    const long long n = v.empty() ? 0 : strtoll(v.c_str(), &end, 10);
    return n > 0 && end != nullptr && *end == '\0' ? n : def;
}

// The trust store: the system's default paths, then the configured file
// and directory where they exist.
void loadTrust(SSL_CTX* ctx) {
    ossl::SSL_CTX_set_default_verify_paths(ctx);
    const std::string file = TlsSetting("SSLCACertificateFile", "");
    const std::string dir = TlsSetting("SSLCACertificatePath", "");
    const char* f = isFile(file) ? file.c_str() : nullptr;
    const char* d = isDir(dir) ? dir.c_str() : nullptr;
    if ((f != nullptr || d != nullptr) && ossl::SSL_CTX_load_verify_locations(ctx, f, d) != 1 &&
        TrcNetlibBasicConnect()) {
        StreamRegistryC::TraceOutput("OpenSSLStreamC: trusted certificates not loaded from %s %s\n",
                                     f != nullptr ? f : "-", d != nullptr ? d : "-");
    }
}

// The lists of the folder (DER "%08x.r0" files by issuer hash) are loaded
// into the store through descriptors of the run's own judging, now and as
// they are downloaded: the directory look-up of the library would open
// whatever lies at a name, a pipe included.
void setUpRevocation(TlsContextT& c, X509_STORE* store) {
    TlsOpenListFolder(c);
    c.m_crlFiles = ossl::X509_STORE_add_lookup(store, ossl::X509_LOOKUP_file());
    c.m_crlMaxBytes = positive("SSLCRLMaxSize", c_defaultCrlMaxBytes);
    c.m_crlMaxMs = positive("SSLCRLTimeout", c_defaultCrlSeconds) * 1000;
    TlsLoadFolderLists(c);
    c.m_crlCheck = TlsFlag("CheckCertificateRevocation", true);
    if (c.m_crlCheck) {
        ossl::X509_STORE_set_flags(store, ossl::c_flagCrlCheck | ossl::c_flagCrlCheckAll);
    }
}

}  // namespace

TlsContextT& TlsContext() {
    static TlsContextT* s_context = new TlsContextT;
    return *s_context;
}

std::string TlsSetting(const char* name, const char* def) {
    const char* v = NetPrefStr(name);
    return v != nullptr ? v : def;
}

bool TlsIsAddress(const std::string& host) {
    unsigned char buf[16];
    return inet_pton(AF_INET, host.c_str(), buf) == 1 ||
           inet_pton(AF_INET6, host.c_str(), buf) == 1;
}

bool TlsFlag(const char* name, bool def) {
    const char* v = NetPrefStr(name);
    if (v == nullptr) return def;
    // The boolean words of every other setting.
    if (strcasecmp(v, "true") == 0 || strcasecmp(v, "yes") == 0) return true;
    if (strcasecmp(v, "false") == 0 || strcasecmp(v, "no") == 0) return false;
    return def;
}

// The verification time is left unset: every handshake is checked at its
// own time, so a certificate that expires while the process runs is
// refused from then on.
SSL_CTX* OpenSSLStreamC::GetSSLContext() {
    TlsContextT& c = TlsContext();
    if (c.m_made) return c.m_ctx;
    c.m_made = true;
    ossl::SSL_library_init();
    ossl::SSL_load_error_strings();
    ossl::OPENSSL_add_all_algorithms_noconf();
    ossl::RAND_status();
    SSL_CTX* ctx = ossl::SSL_CTX_new(ossl::TLSv1_client_method());
    if (ctx == nullptr) {
        if (TrcNetlibBasicConnect()) {
            StreamRegistryC::TraceOutput("OpenSSLStreamC: no TLS client context\n");
        }
        return nullptr;
    }
    static char s_indexName[] = "OpenSSLStreamC";
    c.m_index = ossl::SSL_get_ex_new_index(0, s_indexName, nullptr, nullptr, nullptr);
    ossl::SSL_CTX_set_verify(ctx, ossl::c_sslVerifyPeer, &OpenSSLStreamC::cert_verify_callback);
    loadTrust(ctx);
    setUpRevocation(c, ossl::SSL_CTX_get_cert_store(ctx));
    c.m_ctx = ctx;
    return ctx;
}
