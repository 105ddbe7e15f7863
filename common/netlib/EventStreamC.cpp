#include "common/netlib/EventStreamC.h"

#include <strings.h>

#include <cerrno>

#include "common/netlib/NetTrace.h"
#include "common/netlib/StreamRegistryC.h"

EventStreamC::EventStreamC(StreamWatcherC* w)
    : watcher(w),
      error(0),
      in_notify(false),
      to_be_destroyed(false),
      being_destroyed(false),
      active(false),
      waiting(false),
      next_to_delete(nullptr),
      last_activity(0) {
    if (TrcNetlibDetailStream()) {
        StreamRegistryC::TraceOutput("EventStreamC::EventStreamC(%p) @ %p\n", static_cast<void*>(w),
                                     static_cast<void*>(this));
    }
    SetActive(true);
}

EventStreamC::~EventStreamC() {
    if (TrcNetlibDetailStream()) {
        StreamRegistryC::TraceOutput("EventStreamC::~EventStreamC() @ %p\n",
                                     static_cast<void*>(this));
    }
    NotifyDestroy();
    EventStreamC::SetActive(false);
}

StrNotifyT EventStreamC::Interest() {
    return watcher != nullptr ? watcher->Watching(this) : SN_None;
}

int EventStreamC::PollOrFd(StrNotifyT) {
    if (TrcNetlibDetailStreamRegistry()) {
        StreamRegistryC::TraceOutput("%.12T: %p->EventStreamC::PollOrFd()\n",
                                     static_cast<void*>(this));
    }
    return -1;
}

int EventStreamC::NumParamValues(StreamReportT) { return 1; }

const char* EventStreamC::Parameter(StreamReportT, int) { return nullptr; }

BooleanT EventStreamC::SetParam(StreamReportT which, const char* value) {
    if (TrcNetlibDetailStream()) {
        StreamRegistryC::TraceOutput("%.12T: %p->EventStreamC::SetParam(%d, \"%s\")\n",
                                     static_cast<void*>(this), static_cast<int>(which),
                                     value != nullptr ? value : "<null>");
    }
    if (which != SR_UseTimeout) return false;
    waiting = value != nullptr && strcasecmp(value, "True") == 0;
    if (waiting) Activity();
    return true;
}

void EventStreamC::SetActive(BooleanT on) {
    if (on && !active) {
        StreamRegistryC::AddActive();
    } else if (!on && active) {
        StreamRegistryC::RemoveActive();
    }
    active = on ? true : false;
}

void EventStreamC::Notify(StrNotifyT event, long param) {
    if ((Interest() & event) == 0) return;
    const BooleanT outer = in_notify;
    in_notify = true;
    if (TrcNetlibDetailStream()) {
        StreamRegistryC::TraceOutput("StreamC %p->Notify(%x, %ld) -> %p\n",
                                     static_cast<void*>(this), static_cast<unsigned>(event), param,
                                     static_cast<void*>(watcher));
    }
    // Interest() was non-zero, so there is a watcher.
    watcher->Observe(this, event, param);
    in_notify = outer;
    if (!in_notify && to_be_destroyed) delete this;
}

void EventStreamC::Destroy() {
    if (TrcNetlibDetailStream()) {
        StreamRegistryC::TraceOutput("StreamC %p->Destroy()\n", static_cast<void*>(this));
    }
    AtDestroy();
    watcher = nullptr;
    if (StreamRegistryC::InPoll()) {
        StreamRegistryC::NotifyDeletePending(this);
    } else if (in_notify) {
        to_be_destroyed = true;
    } else {
        delete this;
    }
}

void EventStreamC::Error(ErrorT code) {
    error = code;
    if (Interest() & SN_Error) Notify(SN_Error, static_cast<long>(error));
}

void EventStreamC::NotifyDestroy() {
    if (!being_destroyed && (Interest() & SN_Destroy)) watcher->Observe(this, SN_Destroy, 0);
    being_destroyed = true;
}

void EventStreamC::Activity() { last_activity = StreamRegistryC::Now(); }

BooleanT EventStreamC::TimedOut() {
    if (!waiting) return false;
    if (last_activity == 0) last_activity = StreamRegistryC::LastPoll();
    const StreamTimeT t = StreamRegistryC::Timeout();
    if (t == 0) return false;
    const StreamTimeT p = StreamRegistryC::LastPoll();
    const BooleanT out = last_activity < p && p - last_activity > t;
    if (out && TrcNetlibDetailStream()) {
        StreamRegistryC::TraceOutput("%.12T: %p->EventStreamC::TimedOut() = %d\n",
                                     static_cast<void*>(this), 1);
    }
    return out;
}

ErrorT EventStreamC::LastError() {
    const int e = errno;
    return e == 0 ? c_errNetNoErrno : static_cast<ErrorT>(errnoResult(e));
}
