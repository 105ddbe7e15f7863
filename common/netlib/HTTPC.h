// HTTPC: the HTTP protocol engine. Until the engine lands this holds only the
// process's connection pool, which the stream registry's last Terminate
// closes and which the pool's users reach through PersistentConnections().
#pragma once

class PersistentConnectionPoolC;

class HTTPC {
public:
    // The pool, made on first use.
    static PersistentConnectionPoolC* PersistentConnections();
    // The pool, or null when nobody made it.
    static PersistentConnectionPoolC* PersistentConnectionsWeakRef() {
        return s_persistent_connections;
    }
    static PersistentConnectionPoolC* s_persistent_connections;
};
