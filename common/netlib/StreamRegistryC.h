// StreamRegistryC: the process-wide registry of streams and its poll loop.
// Each pass asks every registered stream what it waits for, waits in one
// poll() call and turns readiness into notifications. All of it runs on the
// one thread that drives transfers, without locks.
#pragma once

#include <cstddef>

#include "common/netlib/NetIfC.h"
#include "common/netlib/NetTypes.h"

class EventStreamC;
class StreamPollListC;

// No instances; all state is static. The registry does not own registered
// streams; it deletes only streams handed to it by Destroy during a pass.
class StreamRegistryC {
public:
    StreamRegistryC() = delete;

    // Stores the time slice (milliseconds a pass may wait; 0: no limit) on
    // every call; only the first unmatched call takes the interface (null: a
    // default NetIfC(false) that the registry owns). Always true.
    static BooleanT Initialise(long _timeslice, NetIfC* if_p);
    // The last matching call unregisters and deactivates every stream
    // (without deleting it) and drops the interface.
    static void Terminate();
    // Gives the registry the interface it runs on, to delete when the last
    // Terminate drops it: the way out for an owner that ends before another
    // user of the registry. False, and nothing changes, when if_p is not the
    // interface in use.
    static BooleanT ReleaseInterface(NetIfC* if_p);

    static void Add(EventStreamC* s);
    static void Remove(EventStreamC* s);
    static void AddActive();
    static void RemoveActive();

    // Passes until cancelled or no stream is active.
    static void MainLoop();
    // One pass; true when something happened.
    static BooleanT Poll();
    // Waits up to millisec (-1: the time slice) for interest on fd outside
    // the pass; events (optional) receives what fd is ready for. The poll()
    // result: 1 ready, 0 not, -1 failure.
    static int Select(int fd, StrNotifyT interest, StrNotifyT* events, long millisec);

    static void SetCancelled(BooleanT c) { cancelled = c; }
    static BooleanT Cancelled() { return cancelled; }
    static BooleanT InPoll() { return in_poll != 0; }
    static void NotifyDeletePending(EventStreamC* s);
    static void Clean();

    static StreamTimeT Now();
    static StreamTimeT LastPoll();
    static StreamTimeT Timeout();
    static const char* GetPrefStr(const char* name);
    static BooleanT NoSigPipe();
    static size_t NumActiveStream() { return num_active_stream; }
    static U64BitT MaxRate();
    // The floor of a body's or an upload's rate in bytes per second: the
    // network preference "NetworkMinRate" (c_defaultMinRate when unset or
    // not a number, 0 for none), never above half the rate limit.
    static U64BitT MinRate();
    static constexpr U64BitT c_defaultMinRate = 100;
    // One trace line under TrcNetlib; the arguments are what fmt describes.
    static void TraceOutput(const char* fmt, ...);

    static EventStreamC** streams;
    static size_t num_stream;
    static size_t stream_alloc;
    static size_t num_active_stream;
    static size_t start_stream;
    static long long timeslice;
    static int init_count;
    static int in_poll;
    static long long generation;
    static EventStreamC* destroyed_streams;
    static NetIfC* interface_p;
    static BooleanT own_interface;
    static BooleanT cancelled;
    static BooleanT progress;
    static StreamTimeT last_poll;

private:
    static StreamPollListC& ListForDepth(int depth);
    static void Collect(StreamPollListC& list, BooleanT& news, long long& wait_ms);
    static int Wait(StreamPollListC& list, long long wait_ms);
    static void Dispatch(StreamPollListC& list, BooleanT& news);
    static long long WaitLimit(BooleanT news, size_t polled, long long deadline_ms);
};
