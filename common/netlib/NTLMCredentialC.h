// NTLMCredentialC: a security token answering an NTLM or Negotiate
// challenge (made by the upload library's authorisers).
#pragma once

#include <vector>

#include "common/netlib/CredentialC.h"

class NTLMCredentialC : public CredentialC {
public:
    // Keeps a copy of length bytes of token; the scheme is the one of the
    // domain's realm (the challenge it answers).
    NTLMCredentialC(const AuthDomainC* domain, const void* token, int length);

    CredentialC* Clone() override;
    CredTypeT Type() override { return cred_type; }
    // The scheme's name with its trailing blank, then the Base64 token.
    char* Authorization() override;
    const void* SecurityToken(int* length) const;

    CredTypeT cred_type;
    std::vector<unsigned char> security_token;
    int token_len;
};
