// PersistentConnectionPoolC: every open protocol connection of the process,
// keyed by the first hop it talks to. It hands out an idle matching one, or
// builds a new stack: client socket, for HTTPS the TLS stream, the buffered
// stream, and on top the protocol engine. A connection in use is active; one
// given back (DoneStream) is inactive and stays pooled until it is
// destroyed, found not reusable, or all are closed.
//
// HTTP and HTTPS connections get the HTTP engine (HTTPC::Build), HTTPS
// under the TLS stream (OpenSSLStreamC::Wrap); the FTP engine registers its
// own (SetBuilder). A protocol without one is refused with 0xE0500006, as
// is HTTPS without the TLS module. SetBuilder(80, null) restores the HTTP
// engine; SetTlsWrapper(null) leaves HTTPS without a TLS layer.
#pragma once

#include "common/netlib/NetParamC.h"
#include "common/netlib/PersistC.h"
#include "common/netlib/PersistHashTblC.h"

class BufferedStreamC;
class SocketC;
class URLC;

constexpr ErrorT c_errNetUnsupported = 0xE0500006;

// Builds the engine over a buffered stream (which it then owns).
typedef PersistC* (*PersistBuilderT)(BufferedStreamC* stream, URLC* connect_to,
                                     BooleanT via_proxy, const char* referrer, NetParamC* param,
                                     CredentialC* creds, CredentialC* proxy_creds);
// Wraps a connected socket into a TLS stream (which then owns it) whose
// server must prove to be host.
typedef StreamC* (*TlsWrapperT)(SocketC* socket, NetParamC* param, const char* host);

class PersistentConnectionPoolC {
public:
    PersistentConnectionPoolC() {}
    // Closes every connection.
    virtual ~PersistentConnectionPoolC();
    PersistentConnectionPoolC(const PersistentConnectionPoolC&) = delete;
    PersistentConnectionPoolC& operator=(const PersistentConnectionPoolC&) = delete;

    // A started connection for a request to origin (through proxy when
    // given), or null with the reason stored through error (may be null).
    PersistC* GetStream(URLC* origin, URLC* proxy, const char* referrer, NetParamC* param,
                        CredentialC* creds, CredentialC* proxy_creds, ErrorT* error);
    // A new client socket to the URL's host and port (21 without one),
    // tunnelled through connect_proxy when given, whose CONNECT carries the
    // proxy's login: proxy_creds when they are Basic ones, else the user
    // and password of the proxy's URL. The caller checks ErrorCode().
    SocketC* GetSocket(URLC* url, URLC* connect_proxy, CredentialC* proxy_creds = nullptr);
    // The user is finished: the connection goes inactive and stays pooled.
    void DoneStream(PersistC* stream);
    // Unlinks a connection (it calls this while being destroyed).
    void RemoveStream(PersistC* stream);
    // Destroys every pooled connection.
    virtual void CloseAllConnections();

    static void SetBuilder(PortT protocol, PersistBuilderT builder);
    static void SetTlsWrapper(TlsWrapperT wrapper);

    PersistHashTblC hash_table;

private:
    PersistC* Reuse(const PersistFindT& key, const char* referrer, NetParamC* param,
                    CredentialC* creds, CredentialC* proxy_creds);
    PersistC* Build(URLC* connect_to, URLC* proxy, const char* referrer, NetParamC* param,
                    CredentialC* creds, CredentialC* proxy_creds, ErrorT* error);
};
