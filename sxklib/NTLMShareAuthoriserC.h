// NTLMShareAuthoriserC: the authoriser of file shares under NTLM. It hands
// out share credentials that open files as the local user.
#pragma once

#include "common/netlib/AuthoriserC.h"
#include "common/string/api/BasicTypes.h"

// Slot order (that of AuthoriserC): destructor, GetCredentials,
// SupportCredType. No fields.
class NTLMShareAuthoriserC : public AuthoriserC {
public:
    NTLMShareAuthoriserC() {}

    // CRED_NTLMShare: a new NTLMShareCredentialC owned by the caller; any
    // other type: null, the error code left alone. The previous credential
    // is taken over and deleted.
    CredentialC* GetCredentials(CredTypeT p_Type, AuthDomainC* p_Domain, ErrorT* p_Error,
                                CredentialC* p_Previous) override;
    // CRED_NTLMShare only.
    BooleanT SupportCredType(CredTypeT p_Type) override { return p_Type == CRED_NTLMShare; }
};
