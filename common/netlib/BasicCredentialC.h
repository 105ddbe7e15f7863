// BasicCredentialC: a user name and password for one domain (HTTP Basic,
// and the FTP login).
#pragma once

#include <string>

#include "common/netlib/CredentialC.h"

class BasicCredentialC : public CredentialC {
public:
    // Null texts are kept as empty ones.
    BasicCredentialC(const AuthDomainC* domain, const char* user, const char* password);
    ~BasicCredentialC() override;

    CredentialC* Clone() override;
    CredTypeT Type() override { return CRED_UserPass; }
    // "Basic " and the Base64 form of user ":" password.
    char* Authorization() override;

    const char* Username() const { return user.c_str(); }
    const char* Password() const { return password.c_str(); }

    std::string user;
    std::string password;
};
