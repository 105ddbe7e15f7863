// CredentialC: a credential of one authentication domain that can produce
// the text of an Authorization header. The kinds (Basic, NTLM) derive.
#pragma once

#include <memory>

#include "common/netlib/AuthDomainC.h"

// Slot order: destructor, Clone, Type, Authorization, Impersonate, Revert.
class CredentialC {
public:
    // Keeps a copy of domain (none for null).
    explicit CredentialC(const AuthDomainC* domain);
    virtual ~CredentialC();
    CredentialC(const CredentialC&) = delete;
    CredentialC& operator=(const CredentialC&) = delete;

    // A new copy, owned by the caller.
    virtual CredentialC* Clone() = 0;
    virtual CredTypeT Type() = 0;
    // A new[] header value, freed by the caller with delete[].
    virtual char* Authorization() = 0;
    // The base kinds do not act on the local user.
    virtual BooleanT Impersonate() { return false; }
    virtual ErrorT Revert() { return 0; }

    AuthDomainC* AuthDomain() { return adom.get(); }
    void SetAuthDomain(const AuthDomainC* domain);

    std::unique_ptr<AuthDomainC> adom;
};
