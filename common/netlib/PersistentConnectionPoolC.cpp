/*
 * Hands out protocol connections, reusing an idle one from the table or building a new stack from
 * the socket up. GetStream works out the first hop and its key, asks Reuse, falls back to Build,
 * and starts whatever it got. Build enters a connection into the table only once each of its
 * layers reports no error. A user returns the connection through DoneStream, which makes it
 * available to Reuse again. The builders and the TLS wrapper are process-wide settings, so a
 * change affects later builds in every pool.
 */
#include "common/netlib/PersistentConnectionPoolC.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "common/netlib/BufferedStreamC.h"
#include "common/netlib/ClientSocketC.h"
#include "common/netlib/HTTPC.h"
#include "common/netlib/OpenSSLStreamC.h"
#include "common/netlib/ProxyLogin.h"
#include "common/netlib/StreamRegistryC.h"
#include "common/netlib/TransferTrace.h"
#include "common/netlib/URLC.h"

namespace {

// Null until an FTP engine is registered; Build refuses protocol 21 while it is.
PersistBuilderT s_ftpBuilder = nullptr;
// HTTP and HTTPS connections are built by the HTTP engine unless replaced.
PersistBuilderT s_httpBuilder = &HTTPC::Build;
TlsWrapperT s_tlsWrapper = &OpenSSLStreamC::Wrap;

const char* protocolName(PortT protocol) {
    return protocol == 21 ? "FTP" : protocol == 443 ? "HTTPS" : "HTTP";
}

// The format must take the user, the domain and the port in that order, as two strings and an int.
void traceHop(const char* fmt, const PersistFindT& hop) {
    if (TrcNetlibBasicPersist()) {
        StreamRegistryC::TraceOutput(fmt, hop.User(), hop.Domain(), static_cast<int>(hop.Port()));
    }
}

}  // namespace

PersistentConnectionPoolC* HTTPC::s_persistent_connections = nullptr;

// The pool is made on first use. Its destructor clears the pointer, so a later call makes a new
// pool instead of returning a dead one.
PersistentConnectionPoolC* HTTPC::PersistentConnections() {
    if (s_persistent_connections == nullptr) {
        s_persistent_connections = new PersistentConnectionPoolC;
    }
    return s_persistent_connections;
}

PersistentConnectionPoolC::~PersistentConnectionPoolC() {
    // The connections go first, while the static pointer still names this pool, because each one's
    // destructor looks the pool up to unlink itself.
    CloseAllConnections();
    if (HTTPC::s_persistent_connections == this) HTTPC::s_persistent_connections = nullptr;
}

void PersistentConnectionPoolC::SetBuilder(PortT protocol, PersistBuilderT builder) {
    if (protocol == 21) {
        // Null is stored as it is and turns FTP off, whereas null for any other protocol brings
        // back the HTTP engine. Protocols 80 and 443 share one builder.
        s_ftpBuilder = builder;
    } else {
        s_httpBuilder = builder != nullptr ? builder : &HTTPC::Build;
    }
}

void PersistentConnectionPoolC::SetTlsWrapper(TlsWrapperT wrapper) { s_tlsWrapper = wrapper; }

SocketC* PersistentConnectionPoolC::GetSocket(URLC* url, URLC* connect_proxy, CredentialC* proxy_creds) {
    const PortT port = url->Port() != 0 ? url->Port() : 21;
    if (connect_proxy == nullptr) {
        return new ClientSocketC(*url->HostAddr(), port, nullptr, nullptr, 0);
    }
    std::unique_ptr<CredentialC> login(FirstProxyLogin(connect_proxy, proxy_creds));
    std::unique_ptr<char[]> text(login ? login->Authorization() : nullptr);
    std::string value = text ? text.get() : "";
    // The login text is overwritten before its memory is released; value holds the second copy and
    // is cleared below, once the socket has been constructed with it.
    if (text) std::fill(text.get(), text.get() + value.size(), '\0');
    SocketC* s = new ClientSocketC(*url->HostAddr(), port, nullptr, connect_proxy->HostAddr(),
                                   connect_proxy->Port(), value);
    std::fill(value.begin(), value.end(), '\0');
    return s;
}

// An idle connection of the key that can take a request. One in use is
// never handed out a second time; idle ones that cannot go on are dropped.
PersistC* PersistentConnectionPoolC::Reuse(const PersistFindT& key, const char* referrer,
                                           NetParamC* param, CredentialC* creds,
                                           CredentialC* proxy_creds) {
    // Connections that cannot go on are only collected during the walk. Removing one at once would
    // unlink the element from which HtNextMatch has to continue.
    std::vector<PersistC*> dead;
    PersistC* found = nullptr;
    for (void* e = hash_table.HtFind(&key); e != nullptr;
         e = hash_table.HtNextMatch(static_cast<HashElementC*>(e))) {
        // The table deals in HashElementC addresses, so the void pointer must become that type
        // before it is cast down to PersistC.
        PersistC* c = static_cast<PersistC*>(static_cast<HashElementC*>(e));
        if (c->active) continue;
        if (!c->Reuseable()) {
            dead.push_back(c);
            continue;
        }
        found = c;
        break;
    }
    for (PersistC* c : dead) {
        RemoveStream(c);
        c->Destroy();
    }
    if (found == nullptr) return nullptr;
    traceHop("%.12T: Persistent connection found for \"%s@%s:%d\"\n", found->first_hop);
    // Reset gives the connection the new user's parameters and credentials before it is marked
    // active; from then on Reuse passes over it until DoneStream.
    found->Reset(referrer, param, creds, proxy_creds, "Keep-Alive");
    found->SetActive(true);
    return found;
}

PersistC* PersistentConnectionPoolC::Build(URLC* connect_to, URLC* proxy, const char* referrer,
                                           NetParamC* param, CredentialC* creds,
                                           CredentialC* proxy_creds, ErrorT* error) {
    const PortT protocol = connect_to->StandardPort();
    const PersistBuilderT builder = protocol == 21 ? s_ftpBuilder
                                    : protocol == 80 || protocol == 443 ? s_httpBuilder
                                                                         : nullptr;
    ErrorT code = 0;
    // Points to the topmost layer built so far. Each new layer owns the one below, so destroying
    // outer after a failure releases the whole stack.
    StreamC* outer = nullptr;
    PersistC* engine = nullptr;
    // Without the TLS module no socket is even opened for HTTPS.
    const bool no_tls = protocol == 443 && (s_tlsWrapper == nullptr ||
                                            (s_tlsWrapper == &OpenSSLStreamC::Wrap &&
                                             !OpenSSLStreamC::IsSupported()));
    // The IsSupported test counts only for the built-in wrapper; a wrapper set by SetTlsWrapper is
    // used without it.
    if (builder == nullptr || no_tls) {
        code = c_errNetUnsupported;
    } else {
        // Only HTTPS gets a tunnel here. For plain HTTP through a proxy, connect_to already is the
        // proxy, so the socket goes straight to it.
        SocketC* socket = GetSocket(connect_to, protocol == 443 ? proxy : nullptr, proxy_creds);
        outer = socket;
        code = socket->ErrorCode();
        if (code == 0 && protocol == 443) {
            outer = s_tlsWrapper(socket, param, connect_to->Host());
            code = outer->ErrorCode();
            // Its revocation lists go through the tunnel's proxy, logged in
            // as the tunnel is.
            OpenSSLStreamC* tls = dynamic_cast<OpenSSLStreamC*>(outer);
            // A replaced wrapper may return another kind of stream; the cast then gives null and
            // this step is skipped.
            if (code == 0 && tls != nullptr && proxy != nullptr) tls->ListsVia(proxy, proxy_creds);
        }
        if (code == 0) {
            BufferedStreamC* buffered = new BufferedStreamC(outer, 512, nullptr);
            outer = buffered;
            // The via-proxy flag is set for plain HTTP alone, since inside an HTTPS tunnel the
            // engine talks to the origin itself.
            engine = builder(buffered, connect_to, protocol == 80 && proxy != nullptr, referrer,
                             param, creds, proxy_creds);
            outer = engine;
            code = engine->ErrorCode();
        }
    }
    if (code != 0) {
        if (outer != nullptr) outer->Destroy();
        if (error != nullptr) *error = code;
        if (TrcNetlibBasicPersist()) {
            StreamRegistryC::TraceOutput("%.12T: Error %d creating %s connection for \"%s:%d\"\n",
                                         static_cast<int>(errNumber(code)), protocolName(protocol),
                                         connect_to->Host(),
                                         static_cast<int>(connect_to->Port()));
        }
        return nullptr;
    }
    hash_table.HtInsert(engine);
    if (TrcNetlibBasicPersist()) {
        StreamRegistryC::TraceOutput("%.12T: New %s connection created for \"%s@%s:%d\"\n",
                                     protocolName(protocol), engine->first_hop.User(),
                                     engine->first_hop.Domain(),
                                     static_cast<int>(engine->first_hop.Port()));
    }
    return engine;
}

PersistC* PersistentConnectionPoolC::GetStream(URLC* origin, URLC* proxy, const char* referrer,
                                               NetParamC* param, CredentialC* creds,
                                               CredentialC* proxy_creds, ErrorT* error) {
    if (error != nullptr) *error = 0;
    if (origin == nullptr) {
        if (error != nullptr) *error = c_errNetUnsupported;
        return nullptr;
    }
    const PortT scheme = origin->StandardPort();
    // Plain HTTP requests through one proxy share its connections whatever their origin: the key
    // holds the proxy's host and port. HTTPS keeps the origin as its key, and FTP ignores the
    // proxy.
    URLC* connect_to = proxy != nullptr && scheme == 80 ? proxy : origin;
    if (scheme == 21) proxy = nullptr;
    PersistFindT key(connect_to);
    // The key carries the origin's scheme, even where its host and port are the proxy's.
    key.SetProtocol(scheme);
    traceHop("%.12T: Persistent connection desired for \"%s@%s:%d\"\n", key);
    if (scheme != 21 && scheme != 80 && scheme != 443) {
        if (error != nullptr) *error = c_errNetUnsupported;
        return nullptr;
    }
    PersistC* c = Reuse(key, referrer, param, creds, proxy_creds);
    if (c == nullptr) c = Build(connect_to, proxy, referrer, param, creds, proxy_creds, error);
    if (c != nullptr) c->Start();
    return c;
}

// The connection stays in the table and may go to another user at once, so the caller must not use
// it after this.
void PersistentConnectionPoolC::DoneStream(PersistC* stream) {
    traceHop("%.12T: Finished with persistent connection for \"%s@%s:%d\"\n", stream->first_hop);
    stream->SetActive(false);
}

void PersistentConnectionPoolC::RemoveStream(PersistC* stream) {
    // Null, or a connection that is not linked in this table, is left alone, so the call may be
    // repeated while a connection is being destroyed.
    if (stream != nullptr && stream->ToTable() == &hash_table) {
        hash_table.HtDeleteByAddress(stream);
    }
}

void PersistentConnectionPoolC::CloseAllConnections() {
    // The connections are listed and the table is emptied before the first Destroy, because
    // destructors that unlink themselves would change the table under the iterator. Active
    // connections are destroyed too.
    std::vector<PersistC*> all;
    hash_table.ResetIterator();
    while (void* e = hash_table()) all.push_back(static_cast<PersistC*>(static_cast<HashElementC*>(e)));
    hash_table.HtClear(false);
    for (PersistC* c : all) c->Destroy();
}
