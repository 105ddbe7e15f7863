// The process-wide state of the TLS streams: the client context, the
// application-data index and the settings read when the context was made.
#pragma once

#include <string>

#include "common/openssl/proxy/OpenSSLTypes.h"

struct TlsContextT {
    bool m_made = false;         // the context was tried (it is made once)
    SSL_CTX* m_ctx = nullptr;
    int m_index = -1;            // SSL application data "OpenSSLStreamC"
    std::string m_crlPath;       // "SSLCRLPath"; empty: lists are not fetched
    X509_LOOKUP* m_crlFiles = nullptr;  // loads fresh downloads into the store
    long long m_crlMaxBytes = 0;
    long long m_crlMaxMs = 0;
};

TlsContextT& TlsContext();

// A setting through the stream registry; def when unset.
std::string TlsSetting(const char* name, const char* def);
// The setting is "true" or "yes" ("false" or "no") without case; def when
// unset or none of these.
bool TlsFlag(const char* name, bool def);

// host is an IPv4 or IPv6 address in text form.
bool TlsIsAddress(const std::string& host);
