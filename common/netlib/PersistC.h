// PersistC: the base of the protocol engines that live in the connection
// pool (HTTP and the FTP control connection). It is linked in the pool's
// table through its first base and is a stream through its second.
#pragma once

#include "common/hshlib/HashElementC.h"
#include "common/netlib/CredentialC.h"
#include "common/netlib/NetParamC.h"
#include "common/netlib/PersistFindT.h"
#include "common/netlib/StreamC.h"

class URLC;

// Slot order of the first base: destructors, Reset, Reuseable, Start.
class PersistC : public HashElementC, public StreamC {
public:
    // first_hop from the URL's host, port and standard port (no user until
    // the engine logs in); the credentials given are cloned.
    PersistC(const URLC* url, StreamWatcherC* watcher, NetParamC* param, CredentialC* creds,
             CredentialC* proxy_creds);
    // Unlinks itself from the pool and deletes both credentials.
    ~PersistC() override;

    // Prepares a pooled connection for a new user: param replaces the
    // parameters; a credential that differs from the held one replaces it
    // by a clone (or none). Engines override it and call this one.
    virtual void Reset(const char* referrer, NetParamC* param, CredentialC* creds,
                       CredentialC* proxy_creds, const char* connection);
    // Whether an idle connection can take another request.
    virtual BooleanT Reuseable() = 0;
    virtual void Start() = 0;

    const PersistFindT& FirstHop() const { return first_hop; }
    // The byte offset of first_hop from the HashElementC part.
    static size_t KeyOffset();

    PersistFindT first_hop;
    NetParamC* param;
    CredentialC* creds;
    CredentialC* proxy_creds;
};
