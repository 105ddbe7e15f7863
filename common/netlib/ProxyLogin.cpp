#include "common/netlib/ProxyLogin.h"

#include "common/netlib/BasicCredentialC.h"
#include "common/netlib/URLC.h"

CredentialC* FirstProxyLogin(URLC* proxy, CredentialC* held) {
    if (held != nullptr && held->Type() == CRED_UserPass) return held->Clone();
    if (proxy == nullptr || !proxy->HasUsername() || *proxy->Username() == '\0') return nullptr;
    const AuthDomainC domain("*", proxy->Host(), proxy->Port(), AuthWWW_Proxy);
    return new BasicCredentialC(&domain, proxy->Username(), proxy->Password());
}
