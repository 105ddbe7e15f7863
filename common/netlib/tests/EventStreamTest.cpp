// Notifications, destruction, parameters and idle time-outs of the stream root.
#include <gtest/gtest.h>

#include <cerrno>

#include "NetTestSupport.h"
#include "common/netlib/EventStreamC.h"
#include "common/netlib/StreamRegistryC.h"

using nettest::RecordingWatcher;
using nettest::ScriptedStream;
using nettest::TimeoutIf;

namespace {

class EventStreamTest : public nettest::RegistryTest {};

TEST_F(EventStreamTest, UnwantedEventsAreDropped) {
    RecordingWatcher w(SN_Read | SN_Error);
    ScriptedStream s(&w);
    s.Notify(SN_Write, 0);
    s.Notify(SN_Read, 7);
    ASSERT_EQ(1u, w.events.size());
    EXPECT_EQ(SN_Read, w.events[0].event);
    EXPECT_EQ(7, w.events[0].param);
    EXPECT_EQ(&s, w.events[0].stream);

    s.SetWatcher(nullptr);
    s.Notify(SN_Read, 0);  // nobody listens
    EXPECT_EQ(1u, w.events.size());
}

TEST_F(EventStreamTest, ErrorRecordsAndReportsWhenWanted) {
    RecordingWatcher quiet(SN_Read);
    ScriptedStream a(&quiet);
    a.Error(0xE0000068);
    EXPECT_EQ(0xE0000068, a.ErrorCode());
    EXPECT_TRUE(quiet.events.empty());

    RecordingWatcher w(SN_Error);
    ScriptedStream b(&w);
    b.Error(0xE0500013);
    ASSERT_EQ(1u, w.count(SN_Error));
    EXPECT_EQ(0xE0500013, w.lastParam(SN_Error));
}

TEST_F(EventStreamTest, ActiveFromConstructionAndCountedOnce) {
    const size_t before = StreamRegistryC::NumActiveStream();
    {
        ScriptedStream s(nullptr);
        EXPECT_TRUE(s.active);
        EXPECT_EQ(before + 1, StreamRegistryC::NumActiveStream());
        s.SetActive(true);
        EXPECT_EQ(before + 1, StreamRegistryC::NumActiveStream());
        s.SetActive(false);
        s.SetActive(false);
        EXPECT_EQ(before, StreamRegistryC::NumActiveStream());
        s.SetActive(true);
        EXPECT_EQ(0u, StreamRegistryC::num_stream);  // active, yet not registered
    }
    EXPECT_EQ(before, StreamRegistryC::NumActiveStream());
}

TEST_F(EventStreamTest, DestroyEventSentOnce) {
    RecordingWatcher w(SN_Destroy);
    {
        ScriptedStream s(&w);
        s.NotifyDestroy();
        EXPECT_TRUE(s.being_destroyed);
    }  // the destructors try again
    EXPECT_EQ(1u, w.count(SN_Destroy));

    RecordingWatcher other(SN_Read);
    { ScriptedStream s(&other); }
    EXPECT_EQ(0u, other.count(SN_Destroy));
}

TEST_F(EventStreamTest, DestroyOutsideNotificationAndPassDeletesAtOnce) {
    RecordingWatcher w(SN_Destroy);
    const int alive = ScriptedStream::s_alive;
    ScriptedStream* s = new ScriptedStream(&w);
    s->Destroy();
    EXPECT_EQ(alive, ScriptedStream::s_alive);
    EXPECT_EQ(0u, w.count(SN_Destroy));  // the watcher was dropped first
}

TEST_F(EventStreamTest, DestroyInsideOwnNotificationWaitsForItsEnd) {
    RecordingWatcher w(SN_Read);
    const int alive = ScriptedStream::s_alive;
    ScriptedStream* s = new ScriptedStream(&w);
    int depth = 0;
    w.onEvent = [&](EventStreamC* st, StrNotifyT, long) {
        if (++depth == 1) {
            // A nested notification of the same stream: deletion waits for
            // the outermost one.
            st->Notify(SN_Read, 2);
            EXPECT_EQ(alive + 1, ScriptedStream::s_alive);
            return;
        }
        st->Destroy();
        EXPECT_EQ(alive + 1, ScriptedStream::s_alive);
        EXPECT_TRUE(static_cast<ScriptedStream*>(st)->to_be_destroyed);
    };
    s->Notify(SN_Read, 1);
    EXPECT_EQ(alive, ScriptedStream::s_alive);
    EXPECT_EQ(2u, w.events.size());
}

struct HookStream : ScriptedStream {
    explicit HookStream(StreamWatcherC* w) : ScriptedStream(w) {}
    void AtDestroy() override { watcher_at_hook = watcher; }
    StreamWatcherC* watcher_at_hook = nullptr;
};

TEST_F(EventStreamTest, AtDestroyRunsWhileTheWatcherIsStillSet) {
    RecordingWatcher w(SN_Read);
    HookStream* s = new HookStream(&w);
    StreamWatcherC* seen = nullptr;
    w.onEvent = [&](EventStreamC* st, StrNotifyT, long) {
        st->Destroy();
        seen = static_cast<HookStream*>(st)->watcher_at_hook;
        EXPECT_EQ(nullptr, st->watcher);
    };
    s->Notify(SN_Read, 0);
    EXPECT_EQ(&w, seen);
}

TEST_F(EventStreamTest, SetParamAcceptsOnlyTheTimeoutSwitch) {
    struct CaseT {
        StreamReportT which;
        const char* value;
        bool result;
        bool waiting;
    } cases[] = {
        {SR_UseTimeout, "True", true, true},   {SR_UseTimeout, "tRuE", true, true},
        {SR_UseTimeout, "TRUE", true, true},   {SR_UseTimeout, "yes", true, false},
        {SR_UseTimeout, "1", true, false},     {SR_UseTimeout, nullptr, true, false},
        {SR_UseTimeout, "True ", true, false}, {SR_ContentLength, "True", false, false},
        {SR_Host, "True", false, false},       {SR_Maximum, "True", false, false},
    };
    for (const CaseT& c : cases) {
        ScriptedStream s(nullptr);
        EXPECT_EQ(c.result, s.SetParam(c.which, c.value) != 0) << c.which;
        EXPECT_EQ(c.waiting, s.waiting != 0) << (c.value ? c.value : "<null>");
        EXPECT_EQ(c.waiting, s.last_activity != 0);
        EXPECT_EQ(1, s.NumParamValues(c.which));
        EXPECT_EQ(nullptr, s.Parameter(c.which, 0));
    }
    ScriptedStream s(nullptr);
    ASSERT_TRUE(s.SetParam(SR_UseTimeout, "True"));
    ASSERT_TRUE(s.SetParam(SR_UseTimeout, "False"));
    EXPECT_FALSE(s.waiting);
}

// Idle strictly longer than the time-out at the start of the pass.
TEST_F(EventStreamTest, TimedOutAtTheLimit) {
    TimeoutIf iface(30);
    StreamRegistryC::Initialise(0, &iface);
    const StreamTimeT pass = 1700000000;
    struct CaseT {
        StreamTimeT idle;
        bool waiting;
        StreamTimeT timeout;
        bool out;
    } cases[] = {
        {29, true, 30, false},  {30, true, 30, false}, {31, true, 30, true}, {1000, true, 30, true},
        {31, false, 30, false}, {31, true, 0, false},  {1, true, 0, false},  {2, true, 1, true},
    };
    for (const CaseT& c : cases) {
        iface.seconds = c.timeout;
        ScriptedStream s(nullptr);
        s.waiting = c.waiting;
        StreamRegistryC::last_poll = pass;
        s.last_activity = pass - c.idle;
        EXPECT_EQ(c.out, s.TimedOut() != 0) << c.idle << " s idle, time-out " << c.timeout;
    }
    // Activity after the start of the pass is no idleness.
    ScriptedStream s(nullptr);
    s.waiting = true;
    iface.seconds = 30;
    s.last_activity = pass + 100;
    EXPECT_FALSE(s.TimedOut());
    // No activity yet: the idle time starts with the pass.
    s.last_activity = 0;
    EXPECT_FALSE(s.TimedOut());
    EXPECT_EQ(pass, s.last_activity);
}

TEST_F(EventStreamTest, TimedOutWithoutInterfaceIsNever) {
    ScriptedStream s(nullptr);
    s.waiting = true;
    StreamRegistryC::last_poll = 1700000000;
    s.last_activity = 1;
    EXPECT_FALSE(s.TimedOut());
}

TEST_F(EventStreamTest, LastErrorNeverZero) {
    errno = 0;
    EXPECT_EQ(0xE05003E9, EventStreamC::LastError());
    errno = ECONNRESET;
    EXPECT_EQ(static_cast<ErrorT>(0xE0000000u | ECONNRESET), EventStreamC::LastError());
    errno = 0x12345;
    EXPECT_EQ(0xE0002345, EventStreamC::LastError());
}

TEST_F(EventStreamTest, BasePollOrFdHasNothingToWatch) {
    struct Plain : EventStreamC {
        Plain() : EventStreamC(nullptr) {}
    } p;
    EXPECT_EQ(-1, p.PollOrFd(SN_Read));
    EXPECT_EQ(SN_None, p.Interest());
}

}  // namespace
