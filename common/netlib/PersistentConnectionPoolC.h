// The transfer library's pool of kept-alive connections, as far as the
// stream registry reaches it: the registry ends the pooled connections when
// its last user terminates it. The transfer library creates the pool and
// stores it in HTTPC::s_persistent_connections; the registry only reads it.
#pragma once

#include "common/cmnlib/ListC.h"

class EventStreamC;

class PersistentConnectionPoolC {
public:
    PersistentConnectionPoolC() {}
    PersistentConnectionPoolC(const PersistentConnectionPoolC&) = delete;
    PersistentConnectionPoolC& operator=(const PersistentConnectionPoolC&) = delete;

    // Keeps a connection's stream (not owned until CloseAllConnections ends it).
    void Add(EventStreamC* stream) { connections.Add(stream, nullptr, ITEM_NON_DELETABLE); }
    // Ends every pooled connection's stream with EventStreamC::Destroy() and
    // empties the pool.
    void CloseAllConnections();

    ListC connections;
};

class HTTPC {
public:
    // The process's pool; null until the transfer library makes it.
    static PersistentConnectionPoolC* s_persistent_connections;
    static PersistentConnectionPoolC* PersistentConnectionsWeakRef() {
        return s_persistent_connections;
    }
};
