#include "sxklib/NTLMAuthoriserC.h"

#include "sxklib/sxk_InactiveAuth.h"

NTLMAuthoriserC::NTLMAuthoriserC(AuthoriserC* p_BasicAuth)
    : m_poBasicAuth(p_BasicAuth),
      m_poBasicCreds(nullptr),
      client_context(nullptr),
      client_creds(nullptr) {}

NTLMAuthoriserC::~NTLMAuthoriserC() {}

CredentialC* NTLMAuthoriserC::GetCredentials(CredTypeT p_Type, AuthDomainC* p_Domain,
                                             ErrorT* p_Error, CredentialC* p_Previous) {
    switch (sxk_AuthStep(p_Type, CRED_NTLM, CRED_NTLMResponse, p_Previous)) {
        case SXK_AUTH_INITIAL:
            // A previous credential stays the caller's.
            return GetInitialRequestCreds(p_Domain, p_Error);
        case SXK_AUTH_RESPONSE:
            return GetChallengeResponseCreds(p_Domain, p_Previous, p_Error);
        default:
            return sxk_RefuseCredentials(p_Error, p_Previous);
    }
}

BooleanT NTLMAuthoriserC::SupportCredType(CredTypeT p_Type) {
    return p_Type == CRED_NTLM || p_Type == CRED_NTLMResponse;
}

CredentialC* NTLMAuthoriserC::GetInitialRequestCreds(AuthDomainC*, ErrorT*) { return nullptr; }

CredentialC* NTLMAuthoriserC::GetChallengeResponseCreds(AuthDomainC*, CredentialC*, ErrorT*) {
    return nullptr;
}

ErrorT NTLMAuthoriserC::EnsureSecuritySystemInitialized() { return c_errAuthNoSecuritySystem; }
