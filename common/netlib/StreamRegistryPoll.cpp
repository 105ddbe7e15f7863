// The poll pass of the stream registry. poll() is used instead of select()
// so that descriptors of 1024 and above are watched like any other.
#include <poll.h>
#include <sys/time.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <memory>
#include <vector>

#include "common/cmnlib/CmnSys.h"
#include "common/netlib/EventStreamC.h"
#include "common/netlib/NetTrace.h"
#include "common/netlib/StreamClock.h"
#include "common/netlib/StreamPollListC.h"
#include "common/netlib/StreamRegistryC.h"

namespace {

constexpr long long c_idleSleepMs = 1000;  // a pass with nothing to wait for and no time slice

void sleepMs(long long ms) {
    if (ms > 0) poll(nullptr, 0, ms > INT_MAX ? INT_MAX : static_cast<int>(ms));
}

}  // namespace

// A nested pass (entered from a notification) collects into a list of its
// own, so the outer pass's list stays valid while it dispatches.
StreamPollListC& StreamRegistryC::ListForDepth(int depth) {
    static std::vector<std::unique_ptr<StreamPollListC>> lists;
    while (lists.size() < static_cast<size_t>(depth)) {
        lists.push_back(std::unique_ptr<StreamPollListC>(new StreamPollListC));
    }
    return *lists[depth - 1];
}

// Asks every registered stream, starting at the round-robin index, what it
// waits for, each once. deadline_ms receives the earliest idle deadline still ahead of
// this pass among supervised streams (-1: none), so that a pass without a
// time limit wakes up in time to report it.
void StreamRegistryC::Collect(StreamPollListC& list, BooleanT& news, long long& deadline_ms) {
    const StreamTimeT t = Timeout();
    const long long gen = generation;
    // Streams may be added or removed by the calls below: bounds are re-read,
    // and once the set changed, a stream met again (the others moved on the
    // wrap) is skipped.
    for (size_t i = start_stream; i < start_stream + num_stream; ++i) {
        EventStreamC* s = streams[i % num_stream];
        if (generation != gen &&
            std::find(list.asked.begin(), list.asked.end(), s) != list.asked.end()) {
            continue;
        }
        list.asked.push_back(s);
        const StrNotifyT m = s->Interest();
        if (m == SN_None) continue;
        const int fd = s->PollOrFd(m);
        if (fd == -2) {
            news = true;
            continue;
        }
        if (s->waiting && t != 0 && s->last_activity != 0) {
            const StreamTimeT due = s->last_activity + t + 1;
            if (due > last_poll) {
                const long long ms = static_cast<long long>(due) * 1000;
                if (deadline_ms < 0 || ms < deadline_ms) deadline_ms = ms;
            }
        }
        if (fd < 0 || (m & (SN_Read | SN_Write | SN_Event)) == 0) continue;
        list.Append(fd, s, m & (SN_Read | SN_Write | SN_Event));
    }
}

long long StreamRegistryC::WaitLimit(BooleanT news, size_t polled, long long deadline_ms) {
    if (news) return 0;
    long long ms = timeslice > 0 ? timeslice : (polled > 0 ? -1 : c_idleSleepMs);
    if (deadline_ms >= 0) {
        long long left = deadline_ms - StreamClockMs();
        if (left < 0) left = 0;
        if (ms < 0 || left < ms) ms = left;
    }
    return ms;
}

// The poll() result; with nothing to poll, sleeps and returns 0.
int StreamRegistryC::Wait(StreamPollListC& list, long long wait_ms) {
    if (list.count == 0) {
        sleepMs(wait_ms);
        return 0;
    }
    const int n = static_cast<int>(list.count);
    if (TrcNetlibBasicSelect()) {
        if (wait_ms >= 0) {
            TraceOutput("%.12T: select(%d, %d ms)\n", n, static_cast<int>(wait_ms));
        } else {
            TraceOutput("%.12T: select(%d, NULL)\n", n);
        }
    }
    const int ms = wait_ms > INT_MAX ? INT_MAX : static_cast<int>(wait_ms);
    const int r = poll(list.pfds, list.count, ms);
    const int saved = errno;
    if (TrcNetlibBasicSelect()) TraceOutput("%.12T: select(%d) returns %d\n", n, r);
    errno = saved;
    return r;
}

void StreamRegistryC::Dispatch(StreamPollListC& list, BooleanT& news) {
    for (size_t k = 0; k < list.count; ++k) {
        const short revents = list.pfds[k].revents;
        if (revents == 0) continue;
        const StreamPolledC e = list.entries[k];
        news = true;
        if (revents & POLLNVAL) {
            e.stream->Error(errnoResult(EBADF));
            continue;
        }
        const StrNotifyT ready = ReadyEventsOf(revents, e.interest);
        if (ready & SN_Event) {
            TraceOutput("Poll: fd %d has an exception\n", e.fd);
            e.stream->Notify(SN_Event, 0);
        }
        if (ready & SN_Read) {
            TraceOutput("Poll: fd %d is readable\n", e.fd);
            e.stream->SetReadable();
            e.stream->Notify(SN_Read, 0);
        }
        if (ready & SN_Write) {
            TraceOutput("Poll: fd %d is writable\n", e.fd);
            e.stream->SetWritable();
            e.stream->Notify(SN_Write, 0);
        }
    }
}

BooleanT StreamRegistryC::Poll() {
    if (num_stream == 0) return false;
    const BooleanT outermost = in_poll++ == 0;
    const long long gen = generation;
    StreamPollListC& list = ListForDepth(in_poll);
    list.Reset();
    BooleanT news = false;
    progress = false;
    last_poll = Now();
    if (TrcNetlibDetailStreamRegistry()) {
        // The trace shows the time of day.
        timeval start;
        GetTimeOfDay(&start);
        TraceOutput("%.23t: StreamRegistryC::Poll(), num_stream = %d, num_active_stream = %d\n",
                    &start, static_cast<int>(num_stream), static_cast<int>(num_active_stream));
    }

    long long deadline_ms = -1;
    Collect(list, news, deadline_ms);
    start_stream = num_stream >= 2 ? (start_stream + 1) % num_stream : 0;

    const int r = Wait(list, WaitLimit(news, list.count, deadline_ms));
    if (r > 0) {
        Dispatch(list, news);
    } else if (r < 0 && errno != EINTR && num_stream > 0) {
        // The readiness of a failed wait is meaningless: nothing is dispatched.
        streams[0]->Error(EventStreamC::LastError());
    }

    progress = news;
    --in_poll;
    if (outermost && generation != gen) Clean();
    return news;
}

void StreamRegistryC::MainLoop() {
    while (!cancelled && num_active_stream != 0) {
        // Active streams that are not registered cannot be polled: wait a
        // time slice for them instead of turning on the spot.
        if (num_stream == 0) {
            sleepMs(timeslice > 0 ? timeslice : c_idleSleepMs);
            continue;
        }
        Poll();
    }
}
