#include "common/netlib/StreamRegistryC.h"

#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstddef>
#include <cstdlib>

#include "common/cmnlib/CmnSys.h"
#include "common/cmnlib/ReSize.h"
#include "common/cmnlib/listmgr.h"
#include "common/netlib/EventStreamC.h"
#include "common/netlib/NetTrace.h"
#include "common/netlib/HTTPC.h"
#include "common/netlib/LoginMemo.h"
#include "common/netlib/PersistentConnectionPoolC.h"
#include "common/netlib/StreamClock.h"
#include "common/netlib/StreamPollListC.h"
#include "common/netlib/URLProxyC.h"
#include "common/string/api/ArgListC.h"
#include "common/string/api/StringC.h"

EventStreamC** StreamRegistryC::streams = nullptr;
size_t StreamRegistryC::num_stream = 0;
size_t StreamRegistryC::stream_alloc = 0;
size_t StreamRegistryC::num_active_stream = 0;
size_t StreamRegistryC::start_stream = 0;
long long StreamRegistryC::timeslice = 0;
int StreamRegistryC::init_count = 0;
int StreamRegistryC::in_poll = 0;
long long StreamRegistryC::generation = 0;
EventStreamC* StreamRegistryC::destroyed_streams = nullptr;
NetIfC* StreamRegistryC::interface_p = nullptr;
BooleanT StreamRegistryC::own_interface = false;
BooleanT StreamRegistryC::cancelled = false;
BooleanT StreamRegistryC::progress = false;
StreamTimeT StreamRegistryC::last_poll = 0;


namespace {

// Byte offset of the deletion link inside a stream.
int deleteLink(EventStreamC* s) {
    return static_cast<int>(reinterpret_cast<char*>(&s->next_to_delete) -
                            reinterpret_cast<char*>(s));
}

}  // namespace

BooleanT StreamRegistryC::Initialise(long _timeslice, NetIfC* if_p) {
    timeslice = _timeslice;
    if (init_count++ > 0) return true;
    if (own_interface) delete interface_p;
    interface_p = if_p != nullptr ? if_p : new NetIfC(false);
    own_interface = if_p == nullptr;
    if (TrcNetlibDetailStreamRegistry()) {
        TraceOutput("StreamRegistryC::Initialise(%d)\n", static_cast<int>(_timeslice));
    }
    if (URLProxySettingsC* settings = URLProxyC::SettingsWeakRef())
        settings->RefreshProxySettings();
    return true;
}

void StreamRegistryC::Terminate() {
    if (--init_count >= 1) return;
    if (PersistentConnectionPoolC* pool = HTTPC::PersistentConnectionsWeakRef()) {
        pool->CloseAllConnections();
    }
    if (TrcNetlibDetailStreamRegistry()) TraceOutput("StreamRegistryC::Terminate()\n");
    // The slot is cleared before SetActive: a stream that unregisters itself
    // there then finds nothing to remove.
    while (num_stream > 0) {
        EventStreamC* s = streams[--num_stream];
        streams[num_stream] = nullptr;
        s->SetActive(false);
    }
    if (own_interface) delete interface_p;
    own_interface = false;
    interface_p = nullptr;
    // Who asked for a login is known for the registry's lifetime only.
    LoginMemo::Clear();
}

BooleanT StreamRegistryC::ReleaseInterface(NetIfC* if_p) {
    if (if_p == nullptr || init_count < 1 || interface_p != if_p) return false;
    own_interface = true;
    return true;
}

void StreamRegistryC::Add(EventStreamC* s) {
    ++generation;
    if (num_stream == stream_alloc) {
        streams = static_cast<EventStreamC**>(
            ReSize(streams, num_stream, 1, stream_alloc, sizeof(EventStreamC*), 4, 20));
    }
    streams[num_stream++] = s;
    if (TrcNetlibDetailStreamRegistry()) {
        TraceOutput("StreamRegistryC::Add(%p), num_stream = %d\n", static_cast<void*>(s),
                    static_cast<int>(num_stream));
    }
}

void StreamRegistryC::Remove(EventStreamC* s) {
    ++generation;
    for (size_t i = 0; i < num_stream; ++i) {
        if (streams[i] != s) continue;
        streams[i] = streams[--num_stream];
        streams[num_stream] = nullptr;
        if (TrcNetlibDetailStreamRegistry()) {
            TraceOutput("StreamRegistryC::Remove(%p), num_stream = %d\n", static_cast<void*>(s),
                        static_cast<int>(num_stream));
        }
        return;
    }
    if (TrcNetlibDetailStreamRegistry()) {
        TraceOutput("Removing stream %#lx - not found!\n", reinterpret_cast<unsigned long>(s));
    }
}

void StreamRegistryC::AddActive() {
    ++num_active_stream;
    if (TrcNetlibDetailStreamRegistry()) {
        TraceOutput("StreamRegistryC::AddActive(), num_active_stream = %d\n",
                    static_cast<int>(num_active_stream));
    }
}

void StreamRegistryC::RemoveActive() {
    if (num_active_stream > 0) --num_active_stream;
    if (TrcNetlibDetailStreamRegistry()) {
        TraceOutput("StreamRegistryC::RemoveActive(), num_active_stream = %d\n",
                    static_cast<int>(num_active_stream));
    }
}

void StreamRegistryC::NotifyDeletePending(EventStreamC* s) {
    ++generation;
    if (TrcNetlibDetailStreamRegistry()) {
        TraceOutput("StreamRegistryC::NotifyDeletePending(%p)\n", static_cast<void*>(s));
    }
    destroyed_streams = static_cast<EventStreamC*>(ListInsert(destroyed_streams, s, deleteLink(s)));
}

void StreamRegistryC::Clean() {
    if (TrcNetlibDetailStreamRegistry()) TraceOutput("StreamRegistryC::Clean()\n");
    while (destroyed_streams != nullptr) {
        EventStreamC* s = destroyed_streams;
        destroyed_streams =
            static_cast<EventStreamC*>(ListRemove(destroyed_streams, s, deleteLink(s)));
        delete s;
    }
}

StreamTimeT StreamRegistryC::Now() { return static_cast<StreamTimeT>(StreamClockMs() / 1000); }

StreamTimeT StreamRegistryC::LastPoll() {
    if (last_poll == 0) last_poll = Now();
    return last_poll;
}

StreamTimeT StreamRegistryC::Timeout() {
    return interface_p != nullptr ? interface_p->Timeout() : 0;
}

const char* StreamRegistryC::GetPrefStr(const char* name) {
    return interface_p != nullptr ? interface_p->PrefStr(name) : nullptr;
}

BooleanT StreamRegistryC::NoSigPipe() {
    return interface_p != nullptr ? interface_p->NoSigPipe() : false;
}

U64BitT StreamRegistryC::MaxRate() {
    return interface_p != nullptr ? interface_p->MaxRate() : RateUnlimited;
}

U64BitT StreamRegistryC::MinRate() {
    const char* text = GetPrefStr("NetworkMinRate");
    U64BitT floor = c_defaultMinRate;
    if (text != nullptr && *text != '\0') {
        char* end = nullptr;
        errno = 0;
        const unsigned long long v = strtoull(text, &end, 10);
        if (errno == 0 && end != nullptr && *end == '\0' && *text != '-') floor = v;
    }
    const U64BitT limit = MaxRate();
    if (limit != RateUnlimited && floor > limit / 2) floor = limit / 2;
    return floor;
}

void StreamRegistryC::TraceOutput(const char* fmt, ...) {
    if (fmt == nullptr) return;
    va_list ap;
    va_start(ap, fmt);
    ArgListC list = StringC::formatArgs(StringC(fmt, "utf8"), ap);
    va_end(ap);
    TrcNetlib(fmt, list);
}

int StreamRegistryC::Select(int fd, StrNotifyT interest, StrNotifyT* events, long millisec) {
    if (events != nullptr) *events = SN_None;
    long long ms = millisec == -1 ? timeslice : millisec;
    if (ms < 0) ms = 0;
    if (ms > INT_MAX) ms = INT_MAX;
    if (TrcNetlibBasicSelect()) {
        TraceOutput("%.12T: select(%d, %ld ms)\n", fd, static_cast<long>(ms));
    }
    pollfd p = {fd, PollEventsFor(interest), 0};
    int r;
    do {
        r = poll(&p, 1, static_cast<int>(ms));
    } while (r < 0 && errno == EINTR);
    if (r > 0) {
        // An invalid descriptor fails as it would in select(); readiness
        // that matches no wanted event is none.
        if (p.revents & POLLNVAL) {
            errno = EBADF;
            r = -1;
        } else {
            const StrNotifyT ready = ReadyEventsOf(p.revents, interest);
            if (events != nullptr) *events = ready;
            r = ready != SN_None ? 1 : 0;
        }
    }
    const int saved = errno;
    if (TrcNetlibBasicSelect()) {
        TraceOutput("%.12T: select(%d, %ld ms) returns %d\n", fd, static_cast<long>(ms), r);
    }
    errno = saved;
    return r;
}
