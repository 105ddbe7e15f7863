#include "common/netlib/CredentialC.h"

CredentialC::CredentialC(const AuthDomainC* domain) { SetAuthDomain(domain); }

CredentialC::~CredentialC() {}

void CredentialC::SetAuthDomain(const AuthDomainC* domain) {
    adom.reset(domain != nullptr ? new AuthDomainC(*domain) : nullptr);
}
