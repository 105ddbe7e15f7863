#include "common/netlib/HTTPBasicAuthC.h"

#include <algorithm>

#include "common/netlib/BasicCredentialC.h"

HTTPBasicAuthC::HTTPBasicAuthC(const char* a_username, const char* a_password)
    : username(a_username != nullptr ? a_username : ""),
      password(a_password != nullptr ? a_password : "") {}

HTTPBasicAuthC::~HTTPBasicAuthC() { std::fill(password.begin(), password.end(), '\0'); }

CredentialC* HTTPBasicAuthC::GetCredentials(CredTypeT, AuthDomainC* domain, ErrorT* error,
                                            CredentialC* previous) {
    // Proxies get their credentials from another authoriser.
    if (domain == nullptr || domain->AuthType() == AuthWWW_Proxy) {
        delete previous;
        return nullptr;
    }
    if (!username.empty()) return NamedLogin(domain, error, previous);
    CredentialC* answer = nullptr;
    // Only a default login is re-issued, once: a login already re-issued
    // for the server was refused.
    if (previous != nullptr && previous->AuthDomain() != nullptr &&
        previous->AuthDomain()->AuthType() == AuthFTP_Default) {
        AuthDomainC changed(*previous->AuthDomain());
        changed.SetAuthType(AuthFTP);
        if (changed == *domain) {
            answer = previous->Clone();
            answer->SetAuthDomain(&changed);
        }
    }
    delete previous;
    if (answer == nullptr) *error = c_errNetCredentialsRefused;
    return answer;
}

CredentialC* HTTPBasicAuthC::NamedLogin(AuthDomainC* domain, ErrorT* error, CredentialC* previous) {
    // The same domain again: the credential sent was refused.
    const bool refused = previous != nullptr && previous->AuthDomain() != nullptr &&
                         *previous->AuthDomain() == *domain;
    delete previous;
    if (refused) {
        *error = c_errNetCredentialsRefused;
        return nullptr;
    }
    return new BasicCredentialC(domain, username.c_str(), password.c_str());
}
