#include "common/netlib/BasicCredentialC.h"

#include <algorithm>
#include <cstring>

#include "common/netlib/Base64.h"

BasicCredentialC::BasicCredentialC(const AuthDomainC* domain, const char* a_user,
                                   const char* a_password)
    : CredentialC(domain),
      user(a_user != nullptr ? a_user : ""),
      password(a_password != nullptr ? a_password : "") {}

// The password does not outlive the credential in freed memory.
BasicCredentialC::~BasicCredentialC() {
    std::fill(password.begin(), password.end(), '\0');
}

CredentialC* BasicCredentialC::Clone() {
    return new BasicCredentialC(AuthDomain(), user.c_str(), password.c_str());
}

char* BasicCredentialC::Authorization() {
    std::string pair = user + ":" + password;
    char* encoded = Base64::Encode(pair.data(), static_cast<int>(pair.size()));
    std::fill(pair.begin(), pair.end(), '\0');
    const size_t n = strlen(encoded);
    char* text = new char[n + 7];
    memcpy(text, "Basic ", 6);
    memcpy(text + 6, encoded, n + 1);
    memset(encoded, 0, n);
    delete[] encoded;
    return text;
}
