// The login a request through an HTTP proxy carries from its first try,
// before the proxy has asked for one.
#pragma once

class CredentialC;
class URLC;

// A new credential owned by the caller: a clone of held when it is a Basic
// one, else a Basic one of the user name and password of the proxy's URL
// (for any realm of that proxy); null when neither gives a login.
CredentialC* FirstProxyLogin(URLC* proxy, CredentialC* held);
