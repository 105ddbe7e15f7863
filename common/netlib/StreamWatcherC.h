// StreamWatcherC: the observer through which a stream reports to its owner.
#pragma once

#include "common/netlib/NetTypes.h"

class EventStreamC;

// Implemented by the owners of streams. Slot order: destructor, Observe, Watching.
class StreamWatcherC {
public:
    virtual ~StreamWatcherC() {}
    // One event of a stream; param is the error code for SN_Error, else as
    // the event defines (0 for the poll loop's events).
    virtual void Observe(EventStreamC* stream, StrNotifyT event, long param) = 0;
    // The events wanted from this stream now.
    virtual StrNotifyT Watching(EventStreamC* stream) = 0;
};
