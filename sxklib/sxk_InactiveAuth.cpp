/*
 * Sorts a credential request into a step by its type, and gives the one shared way to refuse it.
 */
#include "sxklib/sxk_InactiveAuth.h"

sxk_AuthStepT sxk_AuthStep(CredTypeT p_Type, CredTypeT p_Initial, CredTypeT p_Response,
                           const CredentialC* p_Previous) {
    // Tested first, so p_Previous plays no part in an initial request.
    if (p_Type == p_Initial) {
        return SXK_AUTH_INITIAL;
    }
    if (p_Type == p_Response && p_Previous != nullptr) {
        return SXK_AUTH_RESPONSE;
    }
    return SXK_AUTH_REFUSED;
}

CredentialC* sxk_RefuseCredentials(ErrorT* p_Error, CredentialC* p_Previous) {
    delete p_Previous;
    if (p_Error != nullptr) {
        *p_Error = c_errAuthNoCredentials;
    }
    return nullptr;
}
