// Helpers of the network tests: a registry reset around each test, a
// watcher that records events, a scripted stream, an interface with a chosen
// time-out and loopback sockets.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "common/error/api/ErrBufI.h"
#include "common/error/api/ErrEntryI.h"
#include "common/netlib/ByteRangesI.h"
#include "common/netlib/EventStreamC.h"
#include "common/netlib/NetIfC.h"
#include "common/netlib/StreamC.h"
#include "common/netlib/StreamRegistryC.h"
#include "common/string/api/Sys8C.h"

namespace nettest {

// The thread's error records: a mark, the codes recorded since it, and the
// text of one record.
inline size_t errorMark() { return getErrBuf(2)->count(); }
inline std::vector<ErrorT> codesSince(size_t p_Mark) {
    std::vector<ErrorT> codes;
    ErrBufI* buf = getErrBuf(2);
    for (size_t i = p_Mark; i < buf->count(); ++i) codes.push_back(buf->get(i)->error());
    return codes;
}
inline std::string errorText(size_t p_Index) {
    return std::string(static_cast<const char*>(Sys8C(getErrBuf(2)->get(p_Index)->message())));
}

struct EventT {
    EventStreamC* stream;
    StrNotifyT event;
    long param;
};

// Wants the same mask from every stream unless a stream has its own; each
// event is recorded and then handed to the optional callback.
class RecordingWatcher : public StreamWatcherC {
public:
    explicit RecordingWatcher(StrNotifyT want = SN_None) : wanted(want) {}
    void Observe(EventStreamC* s, StrNotifyT e, long param) override {
        events.push_back({s, e, param});
        if (onEvent) onEvent(s, e, param);
    }
    StrNotifyT Watching(EventStreamC* s) override {
        ++watch_calls;
        return wantOf ? wantOf(s) : wanted;
    }
    size_t count(StrNotifyT e) const {
        size_t n = 0;
        for (const EventT& x : events) n += x.event == e;
        return n;
    }
    size_t count(EventStreamC* s, StrNotifyT e) const {
        size_t n = 0;
        for (const EventT& x : events) n += x.stream == s && x.event == e;
        return n;
    }
    long lastParam(StrNotifyT e) const {
        for (size_t i = events.size(); i-- > 0;) {
            if (events[i].event == e) return events[i].param;
        }
        return 0;
    }

    StrNotifyT wanted;
    std::function<StrNotifyT(EventStreamC*)> wantOf;
    std::function<void(EventStreamC*, StrNotifyT, long)> onEvent;
    std::vector<EventT> events;
    size_t watch_calls = 0;
};

// A stream whose reads come from a script: a chunk of bytes, or a result
// (0 end of data, negative failure) with an optional error to record.
class ScriptedStream : public StreamC {
public:
    struct StepT {
        std::string bytes;
        sxoff_t result;  // used when bytes is empty
        ErrorT error;    // recorded before a failing result
    };
    explicit ScriptedStream(StreamWatcherC* w, bool registered = false, int poll_answer = -1)
        : StreamC(w), reg(registered), answer(poll_answer) {
        if (reg) StreamRegistryC::Add(this);
        ++s_alive;
    }
    ~ScriptedStream() override {
        NotifyDestroy();
        if (reg) StreamRegistryC::Remove(this);
        --s_alive;
    }
    void feed(const std::string& b) { script.push_back({b, 0, 0}); }
    void result(sxoff_t r, ErrorT e = 0) { script.push_back({"", r, e}); }

    sxoff_t read(char* buf, sxoff_t len) override {
        ++reads;
        if (next >= script.size()) return 0;
        StepT& s = script[next];
        if (s.bytes.empty()) {
            ++next;
            if (s.error != 0) Error(s.error);
            return s.result;
        }
        const size_t n = std::min(static_cast<size_t>(len), s.bytes.size());
        memcpy(buf, s.bytes.data(), n);
        s.bytes.erase(0, n);
        if (s.bytes.empty()) ++next;
        return static_cast<sxoff_t>(n);
    }
    sxoff_t write(const char* buf, sxoff_t len) override {
        const sxoff_t n = write_limit >= 0 && len > write_limit ? write_limit : len;
        written.append(buf, static_cast<size_t>(n));
        return n;
    }
    BooleanT Readable() override { return readable; }
    BooleanT Writable() override { return writable; }
    int PollOrFd(StrNotifyT m) override {
        ++polls;
        last_interest = m;
        return answer;
    }

    bool reg;
    int answer;
    std::vector<StepT> script;
    size_t next = 0;
    size_t reads = 0;
    size_t polls = 0;
    StrNotifyT last_interest = SN_None;
    std::string written;
    sxoff_t write_limit = -1;
    static int s_alive;
};

// The network interface with a chosen time-out.
struct TimeoutIf : NetIfC {
    explicit TimeoutIf(StreamTimeT t) : NetIfC(false), seconds(t) {}
    StreamTimeT Timeout() override { return seconds; }
    StreamTimeT seconds;
};

// Brings the registry to its first-use state before and after each test.
class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override { resetRegistry(); }
    void TearDown() override { resetRegistry(); }
    static void resetRegistry();
};

// A listening TCP socket on 127.0.0.1 with a port chosen by the system.
int listenLoopback(int* port);
// A blocking TCP connection to 127.0.0.1:port.
int connectLoopback(int port);
// A port on 127.0.0.1 that nothing listens on (bound, then closed).
int closedLoopbackPort();
// Sets O_NONBLOCK.
void setNonBlocking(int fd);
// Raises the soft descriptor limit to at least n; false when impossible.
bool allowDescriptors(int n);

// Two ranges of a 16-byte resource: bytes 2-4 and 10-13.
struct TwoRanges : ByteRangesI {
    size_t Count() override { return 2; }
    ErrorT Get(size_t i, ByteRangeLenT& start, ByteRangeLenT& length) override {
        start = i == 0 ? 2 : 10;
        length = i == 0 ? 3 : 4;
        return 0;
    }
};

}  // namespace nettest
