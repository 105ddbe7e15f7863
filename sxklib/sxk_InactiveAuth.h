// What the authorisers of schemes that need an operating-system security
// service (Kerberos, NTLM) share on a platform that offers none: they claim
// their credential types and supply nothing, so that the transfer falls back
// to the other authorisers of the list.
#pragma once

#include "common/netlib/AuthDomainC.h"
#include "common/netlib/CredentialC.h"

// Stored in the error code for a type the authoriser does not serve, or a
// response asked for without a previous credential.
constexpr ErrorT c_errAuthNoCredentials = 0xE0500514;
// The platform has no security system to initialise.
constexpr ErrorT c_errAuthNoSecuritySystem = 0xE050051A;

// Which step of a two-step scheme a request is.
enum sxk_AuthStepT {
    SXK_AUTH_INITIAL,   // the scheme's first request
    SXK_AUTH_RESPONSE,  // the answer to a challenge, with a previous credential
    SXK_AUTH_REFUSED    // any other type, or a response without one
};

sxk_AuthStepT sxk_AuthStep(CredTypeT p_Type, CredTypeT p_Initial, CredTypeT p_Response,
                           const CredentialC* p_Previous);

// The refusal: p_Previous (taken over) is deleted and c_errAuthNoCredentials
// stored when p_Error is given. Null.
CredentialC* sxk_RefuseCredentials(ErrorT* p_Error, CredentialC* p_Previous);
