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

    std::string domain;
    std::string host;
    PortT port;
    AuthTypeT authtype;
};
