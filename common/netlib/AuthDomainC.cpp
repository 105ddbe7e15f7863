#include "common/netlib/AuthDomainC.h"

AuthDomainC::AuthDomainC(const char* a_domain, const char* a_host, PortT a_port, AuthTypeT type)
    : domain(a_domain != nullptr ? a_domain : ""),
      host(a_host != nullptr ? a_host : ""),
      port(a_port),
      authtype(type) {}

BooleanT AuthDomainC::operator==(const AuthDomainC& other) const {
    const bool realm = domain == "*" || domain == other.domain;
    return realm && host == other.host && port == other.port && authtype == other.authtype;
}
