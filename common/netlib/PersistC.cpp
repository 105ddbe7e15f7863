/*
 * Keeps a pooled connection's key, its parameters and its own copies of the two credentials, and
 * takes the connection out of its table when it is destroyed. Reset swaps parameters and
 * credentials for the next user and leaves the key as it was.
 */
#include "common/netlib/PersistC.h"

#include "common/hshlib/HashKeyOffset.h"
#include "common/netlib/HTTPC.h"
#include "common/netlib/PersistentConnectionPoolC.h"
#include "common/netlib/URLC.h"

namespace {

CredentialC* cloneOf(CredentialC* c) { return c != nullptr ? c->Clone() : nullptr; }

void replace(CredentialC*& held, CredentialC* given) {
    // Handing back the held credential must change nothing: without this test it would be deleted
    // first and then cloned from freed memory.
    if (held == given) return;
    delete held;
    held = cloneOf(given);
}

}  // namespace

PersistC::PersistC(const URLC* url, StreamWatcherC* w, NetParamC* a_param, CredentialC* a_creds,
                   CredentialC* a_proxy_creds)
    : StreamC(w),
      first_hop(url->Host(), url->Port(), url->StandardPort(), ""),
      param(a_param),
      creds(cloneOf(a_creds)),
      proxy_creds(cloneOf(a_proxy_creds)) {}

PersistC::~PersistC() {
    if (PersistentConnectionPoolC* pool = HTTPC::PersistentConnectionsWeakRef()) {
        pool->RemoveStream(this);
    }
    // RemoveStream unlinks only from that pool's own table, so an element still linked after it is
    // unlinked here.
    if (ToTable() != nullptr) HeDeleteElement();
    delete creds;
    delete proxy_creds;
}

void PersistC::Reset(const char*, NetParamC* a_param, CredentialC* a_creds,
                     CredentialC* a_proxy_creds, const char*) {
    param = a_param;
    replace(creds, a_creds);
    replace(proxy_creds, a_proxy_creds);
}

size_t PersistC::KeyOffset() { return HT_KEY_OFFSET(PersistC, first_hop); }
