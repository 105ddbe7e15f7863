// HTTPBasicAuthC: the authoriser of a WebDAV location: answers web-server
// Basic challenges with the location's user name and password, once per
// domain, and re-issues a default FTP login.
#pragma once

#include <string>

#include "common/netlib/AuthoriserC.h"

constexpr ErrorT c_errNetCredentialsRefused = 0xE050001F;

class HTTPBasicAuthC : public AuthoriserC {
public:
    HTTPBasicAuthC(const char* username, const char* password);
    ~HTTPBasicAuthC() override;

    // error must not be null; previous is taken over.
    CredentialC* GetCredentials(CredTypeT type, AuthDomainC* domain, ErrorT* error,
                                CredentialC* previous) override;
    BooleanT SupportCredType(CredTypeT type) override { return type == CRED_UserPass; }

    std::string username;
    std::string password;

protected:
    // This login for domain, or null with c_errNetCredentialsRefused when
    // previous was sent to the same domain (and refused); previous is
    // taken over.
    CredentialC* NamedLogin(AuthDomainC* domain, ErrorT* error, CredentialC* previous);
};
