// AuthoriserC: a supplier of credentials, registered in the transfer
// parameters and asked when a server or proxy challenges.
#pragma once

#include "common/netlib/CredentialC.h"

// Slot order: destructor, GetCredentials, SupportCredType.
class AuthoriserC {
public:
    virtual ~AuthoriserC() {}
    // A new credential owned by the caller, or null (error may then hold a
    // code; 0 lets the caller use the response status). The authoriser takes
    // previous over: it deletes it or hands it back changed.
    virtual CredentialC* GetCredentials(CredTypeT type, AuthDomainC* domain, ErrorT* error,
                                        CredentialC* previous) = 0;
    virtual BooleanT SupportCredType(CredTypeT type) = 0;
};
