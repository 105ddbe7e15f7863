// PersistFindT: the key of a pooled connection: the first hop's host, port
// and scheme (by its standard port) and the user it is logged in as.
#pragma once

#include <string>

#include "common/netlib/NetTypes.h"

class URLC;

class PersistFindT {
public:
    // No domain, port 0, protocol 80, empty user.
    PersistFindT();
    // Null texts become empty.
    PersistFindT(const char* domain, PortT port, PortT protocol, const char* user);
    // The URL's host, port, standard port and user name.
    explicit PersistFindT(const URLC* url);

    void SetDomain(const char* d) { domain = d != nullptr ? d : ""; }
    void SetUser(const char* u) { user = u != nullptr ? u : ""; }
    void SetPort(PortT p) { port = p; }
    void SetProtocol(PortT p) { protocol = p; }
    const char* Domain() const { return domain.c_str(); }
    const char* User() const { return user.c_str(); }
    PortT Port() const { return port; }
    PortT Protocol() const { return protocol; }
    // "ftp", "http" or "https" by the protocol.
    const char* Scheme() const;

    // Protocols and ports equal, domains equal ignoring case. The user is
    // the pool's matching rule, not part of equality.
    BooleanT operator==(const PersistFindT& other) const;

    std::string domain;
    PortT port;
    PortT protocol;
    std::string user;
};
