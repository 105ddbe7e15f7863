#include "common/netlib/AuthDomainC.h"

#include <strings.h>

#include <cstring>

#include "common/cmnlib/EnumNumber.h"

AuthDomainC::AuthDomainC(const char* a_domain, const char* a_host, PortT a_port, AuthTypeT type)
    : domain(a_domain != nullptr ? a_domain : ""),
      host(a_host != nullptr ? a_host : ""),
      port(a_port),
      authtype(type) {}

BooleanT AuthDomainC::operator==(const AuthDomainC& other) const {
    const bool realm = domain == "*" || domain == other.domain;
    return realm && host == other.host && port == other.port && authtype == other.authtype;
}

const char* AuthDomainC::MapAuthType(AuthTypeT type) {
    static const char* const names[] = {"WWW", "WWW_Proxy", "FTP", "FTP_Default"};
    return type >= AuthWWW && type < AuthLast ? names[type] : "Invalid AuthType";
}

const char* AuthDomainC::MapCredType(CredTypeT type) {
    static const char* const names[] = {"None",       "Basic",     "PrivEncrypt",
                                        "NTLM",       "NTLM ",     "Negotiate",
                                        "Negotiate ", "NTLMShare", "Digest"};
    // Unsigned, a negative number is out of range too.
    const unsigned number = static_cast<unsigned>(CmnEnumNumber(type));
    return number < CRED_Last ? names[number] : "Invalid CredType";
}

CredTypeT AuthDomainC::DetermineCredType(const char* text) {
    if (text == nullptr || *text == '\0') return CRED_None;
    for (int t = CRED_Digest; t >= CRED_UserPass; --t) {
        const char* name = MapCredType(static_cast<CredTypeT>(t));
        const size_t n = strlen(name);
        if (strncasecmp(text, name, n) == 0) return static_cast<CredTypeT>(t);
    }
    return CRED_None;
}
