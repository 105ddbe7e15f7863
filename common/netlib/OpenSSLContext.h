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
    int m_crlFolder = -1;        // that folder, opened once it passed the folder rule
    std::string m_crlRefused;    // why a configured folder is not used, for the words
    X509_LOOKUP* m_crlFiles = nullptr;  // loads fresh downloads into the store
    long long m_crlMaxBytes = 0;
    long long m_crlMaxMs = 0;
    bool m_crlCheck = false;     // "CheckCertificateRevocation": the store checks lists
};

TlsContextT& TlsContext();

// A setting through the stream registry; def when unset.
std::string TlsSetting(const char* name, const char* def);
// The setting is "true" or "yes" ("false" or "no") without case; def when
// unset or none of these.
bool TlsFlag(const char* name, bool def);

// host is an IPv4 or IPv6 address in text form.
bool TlsIsAddress(const std::string& host);

// The revocation-list folder (OpenSSLCrlFolder.cpp). The folder of
// "SSLCRLPath" is made and judged by the folder rule, then opened; a
// refusal is said in the log and kept in m_crlRefused.
void TlsOpenListFolder(TlsContextT& c);
// Every list of the folder ("%08x.rN") into the store.
void TlsLoadFolderLists(TlsContextT& c);
// The list name of the folder into the store when it is a regular file of
// root or the running user with one name and within SSLCRLMaxSize, opened
// without following a link or waiting on a pipe and read through that
// descriptor; anything else is named in the log. True when loaded.
bool TlsLoadList(TlsContextT& c, const std::string& name);
// Removes the list name when it is one TlsLoadList would read.
void TlsRemoveList(const TlsContextT& c, const std::string& name);
// The folder's name for the list of an issuer hash.
std::string TlsListName(unsigned long hash);
