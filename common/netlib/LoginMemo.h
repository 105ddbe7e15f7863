// The parties that asked for a Basic login since the stream registry began:
// a web server or a proxy by its host and port (PartyKey). A later request
// to one of them carries the login with its first try (RFC 7617, reusing
// credentials), so its body crosses the wire once. The memo holds no
// secret, only who asked; it ends with the registry.
#pragma once

#include <string>

#include "common/netlib/AuthDomainC.h"

class URLC;

namespace LoginMemo {

// The key of a party for kind: "KIND host:port " in lower case. The memo
// keeps its entries under it, and a request's tried logins (URLProxyC)
// begin with it.
std::string PartyKey(AuthTypeT kind, const URLC& party);

// party answered a request with this Basic challenge, which a login met.
void NoteAsked(AuthTypeT kind, const URLC& party, const char* challenge);
// The challenge party sent last; "" when it never asked.
std::string Challenge(AuthTypeT kind, const URLC& party);
void Clear();

}  // namespace LoginMemo
