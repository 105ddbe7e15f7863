#include "common/netlib/PersistentConnectionPoolC.h"

#include "common/netlib/EventStreamC.h"

void PersistentConnectionPoolC::CloseAllConnections() {
    // Destroy may delete the stream at once; take it out of the pool first.
    while (!connections.IsEmpty()) {
        EventStreamC* stream = static_cast<EventStreamC*>(connections.Pop());
        if (stream != nullptr) stream->Destroy();
    }
}
