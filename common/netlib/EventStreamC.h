// EventStreamC: the root of every stream of the network library. A stream
// tells its watcher about events; the poll loop of StreamRegistryC asks it
// what it waits for and which descriptor to watch.
#pragma once

#include "common/netlib/NetTypes.h"
#include "common/netlib/StreamWatcherC.h"

// A stream counts as active from construction; registering it with the
// registry is up to the concrete class. Streams that may be inside a
// notification or a poll pass are ended with Destroy(), never deleted
// directly while a pass runs.
class EventStreamC {
public:
    // The watcher is not owned; null means nobody listens.
    explicit EventStreamC(StreamWatcherC* watcher);
    virtual ~EventStreamC();
    EventStreamC(const EventStreamC&) = delete;
    EventStreamC& operator=(const EventStreamC&) = delete;

    virtual ErrorT ErrorCode() { return error; }
    // The watcher's Watching(this), or 0 without a watcher.
    virtual StrNotifyT Interest();
    // The descriptor to watch; -1: nothing to watch; -2: something happened
    // and the pass must not block.
    virtual int PollOrFd(StrNotifyT interest);
    virtual int NumParamValues(StreamReportT which);
    virtual const char* Parameter(StreamReportT which, int index);
    // Only SR_UseTimeout is accepted: supervision is on for "True" in any
    // case and off for anything else; turning it on records activity.
    virtual BooleanT SetParam(StreamReportT which, const char* value);
    // Counts the stream in or out of the registry's active streams.
    virtual void SetActive(BooleanT on);
    virtual void SetReadable() {}
    virtual void SetWritable() {}
    // Delivers event to the watcher when it wants it.
    virtual void Notify(StrNotifyT event, long param);
    // Run by Destroy before the watcher is dropped.
    virtual void AtDestroy() {}

    // Ends the stream: deferred to the end of the outermost poll pass, or to
    // the end of the stream's own notification, else at once.
    void Destroy();
    void SetWatcher(StreamWatcherC* w) { watcher = w; }
    // Records code and reports SN_Error when the watcher wants it.
    void Error(ErrorT code);
    // Tells the watcher once that the stream is being destroyed.
    void NotifyDestroy();
    void Activity();
    // Idle strictly longer than the registry's time-out at the start of the
    // current pass, with supervision on.
    BooleanT TimedOut();
    // 0xE0000000 | (errno & 0xFFFF); 0xE05003E9 when errno is 0.
    static ErrorT LastError();

    StreamWatcherC* watcher;
    ErrorT error;
    BooleanT in_notify;
    BooleanT to_be_destroyed;
    BooleanT being_destroyed;
    BooleanT active;
    BooleanT waiting;  // idle time-out supervision
    EventStreamC* next_to_delete;
    StreamTimeT last_activity;  // 0: none yet
};
