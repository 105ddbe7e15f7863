#include "sxklib/SxkLocationAuthC.h"

#include <strings.h>

#include "common/netlib/AuthDomainC.h"
#include "common/netlib/URLC.h"

SxkLocationAuthC::SxkLocationAuthC(const char* address, const char* username,
                                   const char* password, BooleanT proxy)
    : HTTPBasicAuthC(username, password), m_nPort(0), m_bFTP(false), m_bProxy(proxy) {
    const URLC url(address != nullptr ? address : "", nullptr);
    m_sHost = url.Host();
    m_nPort = url.Port();
    m_bFTP = strcasecmp(url.Protocol(), "ftp") == 0;
}

BooleanT SxkLocationAuthC::Serves(const AuthDomainC* domain) const {
    if (domain == nullptr || m_sHost.empty()) return false;
    const AuthTypeT kind = domain->AuthType();
    const bool kindFits = m_bProxy ? kind == AuthWWW_Proxy
                          : m_bFTP ? (kind == AuthFTP || kind == AuthFTP_Default)
                                   : kind == AuthWWW;
    return kindFits && domain->Port() == m_nPort && strcasecmp(domain->Host(), m_sHost.c_str()) == 0;
}

CredentialC* SxkLocationAuthC::GetCredentials(CredTypeT type, AuthDomainC* domain, ErrorT* error,
                                              CredentialC* previous) {
    if (!Serves(domain)) {
        delete previous;
        return nullptr;
    }
    // The base class leaves proxies to another authoriser: this is that one.
    if (m_bProxy) return NamedLogin(domain, error, previous);
    return HTTPBasicAuthC::GetCredentials(type, domain, error, previous);
}
