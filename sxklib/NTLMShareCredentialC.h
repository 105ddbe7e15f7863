// NTLMShareCredentialC: the credential of a file share under NTLM. It
// stands for the local user and can act as nobody else on this platform.
#pragma once

#include "common/netlib/CredentialC.h"

// Slot order (that of CredentialC): destructor, Clone, Type, Authorization,
// Impersonate, Revert.
class NTLMShareCredentialC : public CredentialC {
public:
    // No authentication domain.
    NTLMShareCredentialC();

    // A new share credential without a domain, owned by the caller.
    CredentialC* Clone() override;
    CredTypeT Type() override { return CRED_NTLMShare; }
    // Null: no header text.
    char* Authorization() override { return nullptr; }
    BooleanT Impersonate() override { return 0; }
    ErrorT Revert() override { return 0; }
};
