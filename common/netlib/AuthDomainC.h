// AuthDomainC: the party that asks for credentials (a realm or challenge
// text, a host and port, and the kind of server).
#pragma once

#include <string>

#include "common/netlib/NetTypes.h"

enum AuthTypeT {
    AuthWWW = 0,        // web server
    AuthWWW_Proxy = 1,  // web proxy
    AuthFTP = 2,        // FTP server
    AuthFTP_Default = 3,
    AuthLast = 4
};

enum CredTypeT {
    CRED_None = 0,
    CRED_UserPass = 1,  // "Basic"
    CRED_PrivEncrypt = 2,
    CRED_NTLM = 3,
    CRED_NTLMResponse = 4,  // "NTLM " with a token
    CRED_Nego = 5,
    CRED_NegoResponse = 6,  // "Negotiate " with a token
    CRED_NTLMShare = 7,
    CRED_Digest = 8,
    CRED_Last = 9
};

// A plain value: copies are deep.
class AuthDomainC {
public:
    // Null texts are kept as empty ones.
    AuthDomainC(const char* domain, const char* host, PortT port, AuthTypeT type);
    AuthDomainC(const AuthDomainC& other) = default;
    AuthDomainC& operator=(const AuthDomainC& other) = default;
    ~AuthDomainC() {}

    const char* Domain() const { return domain.c_str(); }
    const char* Host() const { return host.c_str(); }
    PortT Port() const { return port; }
    AuthTypeT AuthType() const { return authtype; }
    void SetAuthType(AuthTypeT type) { authtype = type; }

    // Realms equal byte for byte, or this realm exactly "*"; hosts equal
    // byte for byte; ports and kinds equal. Only the left "*" is a wildcard.
    BooleanT operator==(const AuthDomainC& other) const;

    // "WWW", "WWW_Proxy", "FTP", "FTP_Default"; "Invalid AuthType" otherwise.
    static const char* MapAuthType(AuthTypeT type);
    // The scheme's name ("Basic", "NTLM ", ...); "Invalid CredType" otherwise.
    static const char* MapCredType(CredTypeT type);
    // The scheme a challenge or Authorization text begins with (ignoring
    // case): the highest from Digest down to Basic; CRED_None for none.
    static CredTypeT DetermineCredType(const char* text);

    std::string domain;
    std::string host;
    PortT port;
    AuthTypeT authtype;
};
