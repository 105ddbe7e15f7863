// SxkLocationAuthC: the Basic authoriser of one upload location. It answers
// only the location's own server (host and port, web or FTP by the
// location's scheme), so that a redirection or a second host never receives
// the location's password. Proxies get nothing from it.
#pragma once

#include <string>

#include "common/netlib/HTTPBasicAuthC.h"

class SxkLocationAuthC : public HTTPBasicAuthC {
public:
    // address: the location's base address ("scheme://host:port"); with
    // proxy, the web proxy's, and only its challenges are answered.
    SxkLocationAuthC(const char* address, const char* username, const char* password,
                     BooleanT proxy = false);

    // Null (and no error) for a domain that is not the location's server.
    CredentialC* GetCredentials(CredTypeT type, AuthDomainC* domain, ErrorT* error,
                                CredentialC* previous) override;

    // Whether domain belongs to the location's server.
    BooleanT Serves(const AuthDomainC* domain) const;

    std::string m_sHost;
    PortT m_nPort;
    BooleanT m_bFTP;
    BooleanT m_bProxy;
};
