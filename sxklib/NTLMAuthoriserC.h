// NTLMAuthoriserC: the HTTP NTLM authoriser. This platform has no security
// service for it: it claims the NTLM types and supplies no credentials, so
// the Basic authoriser answers instead.
#pragma once

#include "common/netlib/AuthoriserC.h"
#include "common/string/api/BasicTypes.h"

// Slot order (that of AuthoriserC): destructor, GetCredentials,
// SupportCredType. Field order as declared (pinned by the tests).
class NTLMAuthoriserC : public AuthoriserC {
public:
    // p_BasicAuth is the Basic authoriser to fall back on; not owned.
    explicit NTLMAuthoriserC(AuthoriserC* p_BasicAuth);
    ~NTLMAuthoriserC() override;
    NTLMAuthoriserC(const NTLMAuthoriserC&) = delete;
    NTLMAuthoriserC& operator=(const NTLMAuthoriserC&) = delete;

    // Null for every type. CRED_NTLM, and CRED_NTLMResponse with a previous
    // credential, leave the error code alone and the previous credential to
    // the caller; anything else deletes it and stores 0xE0500514.
    CredentialC* GetCredentials(CredTypeT p_Type, AuthDomainC* p_Domain, ErrorT* p_Error,
                                CredentialC* p_Previous) override;
    // CRED_NTLM and CRED_NTLMResponse.
    BooleanT SupportCredType(CredTypeT p_Type) override;

    // Null; the error code is left alone.
    CredentialC* GetInitialRequestCreds(AuthDomainC* p_Domain, ErrorT* p_Error);
    // Null; p_Previous and the error code are left alone.
    CredentialC* GetChallengeResponseCreds(AuthDomainC* p_Domain, CredentialC* p_Previous,
                                           ErrorT* p_Error);
    // 0xE050051A: there is no security system to initialise.
    ErrorT EnsureSecuritySystemInitialized();

    AuthoriserC* m_poBasicAuth;  // not owned
    CredentialC* m_poBasicCreds;
    void* client_context;  // security-service handles: none here
    void* client_creds;
};
