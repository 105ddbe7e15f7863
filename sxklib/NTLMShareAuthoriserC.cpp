#include "sxklib/NTLMShareAuthoriserC.h"

#include "sxklib/NTLMShareCredentialC.h"

CredentialC* NTLMShareAuthoriserC::GetCredentials(CredTypeT p_Type, AuthDomainC*, ErrorT*,
                                                  CredentialC* p_Previous) {
    delete p_Previous;
    return p_Type == CRED_NTLMShare ? new NTLMShareCredentialC() : nullptr;
}
