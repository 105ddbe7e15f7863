#include "sxklib/HTTPKerberosAuthoriserC.h"

#include "sxklib/sxk_InactiveAuth.h"

HTTPKerberosAuthoriserC::HTTPKerberosAuthoriserC(AuthoriserC* p_BasicAuth)
    : m_poBasicAuth(p_BasicAuth),
      m_poBasicCreds(nullptr),
      m_poSSPIClient(nullptr),
      m_BufferLen(0),
      m_Buffer(nullptr) {}

HTTPKerberosAuthoriserC::~HTTPKerberosAuthoriserC() { delete[] m_Buffer; }

CredentialC* HTTPKerberosAuthoriserC::GetCredentials(CredTypeT p_Type, AuthDomainC* p_Domain,
                                                     ErrorT* p_Error, CredentialC* p_Previous) {
    switch (sxk_AuthStep(p_Type, CRED_Nego, CRED_NegoResponse, p_Previous)) {
        case SXK_AUTH_INITIAL:
            return GetInitialRequestCreds(p_Domain, p_Previous, p_Error);
        case SXK_AUTH_RESPONSE:
            return GetChallengeResponseCreds(p_Domain, p_Previous, p_Error);
        default:
            return sxk_RefuseCredentials(p_Error, p_Previous);
    }
}

BooleanT HTTPKerberosAuthoriserC::SupportCredType(CredTypeT p_Type) {
    return p_Type == CRED_Nego || p_Type == CRED_NegoResponse;
}

// Neither leg has a credential to give; the previous one stays the caller's.
CredentialC* HTTPKerberosAuthoriserC::GetInitialRequestCreds(AuthDomainC*, CredentialC*, ErrorT*) {
    return nullptr;
}

CredentialC* HTTPKerberosAuthoriserC::GetChallengeResponseCreds(AuthDomainC*, CredentialC*, ErrorT*) {
    return nullptr;
}
