/*
 * Builds the key that pooled connections are looked up by, names its scheme and compares two keys.
 */
#include "common/netlib/PersistFindT.h"

#include <strings.h>

#include "common/netlib/URLC.h"

PersistFindT::PersistFindT() : port(0), protocol(80) {}

PersistFindT::PersistFindT(const char* d, PortT p, PortT proto, const char* u)
    : domain(d != nullptr ? d : ""), port(p), protocol(proto), user(u != nullptr ? u : "") {}

PersistFindT::PersistFindT(const URLC* url)
    : domain(url->Host()), port(url->Port()), protocol(url->StandardPort()), user(url->Username()) {}

const char* PersistFindT::Scheme() const {
    switch (protocol) {
    case 21:
        return "ftp";
    case 443:
        return "https";
    // Any protocol other than 21 and 443 reads as http, not just 80.
    default:
        return "http";
    }
}

// Host "A.example" and "a.example" on port 8080 are equal under protocol 80, but not when one of
// them has protocol 443.
BooleanT PersistFindT::operator==(const PersistFindT& other) const {
    return protocol == other.protocol && port == other.port &&
           strcasecmp(domain.c_str(), other.domain.c_str()) == 0;
}
