// StreamPollListC: the (descriptor, stream) pairs of one poll pass with the
// pollfd array handed to poll(). Each nesting depth of the poll loop keeps
// its own list between passes.
#pragma once

#include <poll.h>

#include <cstddef>
#include <vector>

#include "common/netlib/NetTypes.h"

class EventStreamC;

struct StreamPolledC {
    int fd;
    EventStreamC* stream;
    StrNotifyT interest;  // the events the stream asked for in this pass
};

class StreamPollListC {
public:
    StreamPollListC() {}
    ~StreamPollListC();
    StreamPollListC(const StreamPollListC&) = delete;
    StreamPollListC& operator=(const StreamPollListC&) = delete;

    void Reset() {
        count = 0;
        asked.clear();
    }
    // Adds one pair watched for the poll events of interest.
    void Append(int fd, EventStreamC* stream, StrNotifyT interest);
    // Makes room for n entries: when n reaches the capacity, the capacity
    // becomes (n + 32) rounded down to a multiple of 32. Never shrinks.
    void Resize(size_t n);

    StreamPolledC* entries = nullptr;
    pollfd* pfds = nullptr;
    size_t count = 0;
    size_t alloc = 0;  // a multiple of 32
    // The streams asked in this pass, in order: streams registered or
    // removed during the pass move the others about in the registry.
    std::vector<EventStreamC*> asked;
};

// The poll() events that watch for interest (SN_Read, SN_Write, SN_Event).
short PollEventsFor(StrNotifyT interest);
// The events of interest that revents reports: a hang-up or an error makes
// the descriptor readable and writable, as select() would see it.
StrNotifyT ReadyEventsOf(short revents, StrNotifyT interest);
