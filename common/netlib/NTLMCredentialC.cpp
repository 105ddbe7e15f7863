#include "common/netlib/NTLMCredentialC.h"

#include <cstring>
#include <string>

#include "common/netlib/Base64.h"

NTLMCredentialC::NTLMCredentialC(const AuthDomainC* domain, const void* token, int length)
    : CredentialC(domain),
      cred_type(AuthDomainC::DetermineCredType(domain != nullptr ? domain->Domain() : nullptr)),
      token_len(token != nullptr && length > 0 ? length : 0) {
    const unsigned char* p = static_cast<const unsigned char*>(token);
    if (token_len > 0) security_token.assign(p, p + token_len);
}

CredentialC* NTLMCredentialC::Clone() {
    NTLMCredentialC* c =
        new NTLMCredentialC(AuthDomain(), security_token.data(), token_len);
    c->cred_type = cred_type;
    return c;
}

const void* NTLMCredentialC::SecurityToken(int* length) const {
    if (length != nullptr) *length = token_len;
    return security_token.data();
}

char* NTLMCredentialC::Authorization() {
    CredTypeT scheme = cred_type;
    if (scheme == CRED_NTLM) scheme = CRED_NTLMResponse;
    if (scheme == CRED_Nego) scheme = CRED_NegoResponse;
    char* encoded = Base64::Encode(reinterpret_cast<const char*>(security_token.data()), token_len);
    const std::string text = std::string(AuthDomainC::MapCredType(scheme)) + encoded;
    delete[] encoded;
    char* out = new char[text.size() + 1];
    memcpy(out, text.c_str(), text.size() + 1);
    return out;
}
