// HTTPKerberosAuthoriserC: the HTTP "Negotiate" (Kerberos) authoriser. This
// platform has no security service for it: it claims the Negotiate types
// and supplies no credentials, so the Basic authoriser answers instead.
#pragma once

#include "common/netlib/AuthoriserC.h"
#include "common/string/api/BasicTypes.h"
#include "common/string/api/StringC.h"

// Slot order (that of AuthoriserC): destructor, GetCredentials,
// SupportCredType. Field order as declared (pinned by the tests).
class HTTPKerberosAuthoriserC : public AuthoriserC {
public:
    // p_BasicAuth is the Basic authoriser to fall back on; not owned.
    explicit HTTPKerberosAuthoriserC(AuthoriserC* p_BasicAuth);
    // Frees the buffer; the Basic authoriser stays.
    ~HTTPKerberosAuthoriserC() override;
    HTTPKerberosAuthoriserC(const HTTPKerberosAuthoriserC&) = delete;
    HTTPKerberosAuthoriserC& operator=(const HTTPKerberosAuthoriserC&) = delete;

    // Null for every type. CRED_Nego, and CRED_NegoResponse with a previous
    // credential, leave the error code alone and the previous credential to
    // the caller; anything else deletes it and stores 0xE0500514.
    CredentialC* GetCredentials(CredTypeT p_Type, AuthDomainC* p_Domain, ErrorT* p_Error,
                                CredentialC* p_Previous) override;
    // CRED_Nego and CRED_NegoResponse.
    BooleanT SupportCredType(CredTypeT p_Type) override;

    // Null; p_Previous and the error code are left alone.
    CredentialC* GetInitialRequestCreds(AuthDomainC* p_Domain, CredentialC* p_Previous,
                                        ErrorT* p_Error);
    CredentialC* GetChallengeResponseCreds(AuthDomainC* p_Domain, CredentialC* p_Previous,
                                           ErrorT* p_Error);

    AuthoriserC* m_poBasicAuth;  // not owned
    CredentialC* m_poBasicCreds;
    void* m_poSSPIClient;  // the security-service client: none here
    StringC m_SPN;         // service principal name
    U64BitT m_BufferLen;
    unsigned char* m_Buffer;  // owned
};
