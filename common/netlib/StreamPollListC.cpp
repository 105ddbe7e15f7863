#include "common/netlib/StreamPollListC.h"

#include <cstring>

StreamPollListC::~StreamPollListC() {
    delete[] entries;
    delete[] pfds;
}

void StreamPollListC::Resize(size_t n) {
    if (n < alloc) return;
    const size_t grown = (n + 32) / 32 * 32;
    StreamPolledC* e = new StreamPolledC[grown];
    pollfd* p = new pollfd[grown];
    if (count > 0) {
        memcpy(e, entries, count * sizeof *e);
        memcpy(p, pfds, count * sizeof *p);
    }
    delete[] entries;
    delete[] pfds;
    entries = e;
    pfds = p;
    alloc = grown;
}

void StreamPollListC::Append(int fd, EventStreamC* stream, StrNotifyT interest) {
    Resize(count + 1);
    entries[count] = StreamPolledC{fd, stream, interest};
    pfds[count].fd = fd;
    pfds[count].events = PollEventsFor(interest);
    pfds[count].revents = 0;
    ++count;
}

short PollEventsFor(StrNotifyT interest) {
    short ev = 0;
    if (interest & SN_Read) ev |= POLLIN;
    if (interest & SN_Write) ev |= POLLOUT;
    if (interest & SN_Event) ev |= POLLPRI;
    return ev;
}

StrNotifyT ReadyEventsOf(short revents, StrNotifyT interest) {
    const bool broken = (revents & (POLLERR | POLLHUP)) != 0;
    StrNotifyT ready = SN_None;
    if ((interest & SN_Event) && (revents & POLLPRI)) ready |= SN_Event;
    if ((interest & SN_Read) && ((revents & POLLIN) || broken)) ready |= SN_Read;
    if ((interest & SN_Write) && ((revents & POLLOUT) || broken)) ready |= SN_Write;
    return ready;
}
