// Passes of the poll loop, registration, initialisation and termination.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <memory>
#include <vector>

#include "NetTestSupport.h"
#include "common/netlib/HTTPC.h"
#include "common/netlib/PersistentConnectionPoolC.h"
#include "common/netlib/URLC.h"
#include "common/netlib/StreamRegistryC.h"
#include "common/netlib/URLProxyC.h"
#include "common/testsupport/WaitLimit.h"

using nettest::RecordingWatcher;
using nettest::ScriptedStream;
using nettest::TimeoutIf;

namespace {

struct PipeT {
    PipeT() { EXPECT_EQ(0, pipe2(fds, O_CLOEXEC)); }
    ~PipeT() {
        close(fds[0]);
        close(fds[1]);
    }
    void put(const char* s = "x") { ASSERT_EQ(1, ::write(fds[1], s, 1)); }
    int in() const { return fds[0]; }
    int out() const { return fds[1]; }
    int fds[2];
};

class StreamRegistryTest : public nettest::RegistryTest {};

TEST_F(StreamRegistryTest, PollWithoutStreamsReturnsAtOnce) {
    StreamRegistryC::Initialise(0, nullptr);
    EXPECT_FALSE(StreamRegistryC::Poll());
    EXPECT_EQ(0u, StreamRegistryC::last_poll);  // no pass was made
}

TEST_F(StreamRegistryTest, MainLoopReturnsWithoutActiveStreams) {
    StreamRegistryC::Initialise(0, nullptr);
    ScriptedStream s(nullptr, true, -2);
    s.SetActive(false);
    ASSERT_EQ(0u, StreamRegistryC::NumActiveStream());
    StreamRegistryC::MainLoop();
    EXPECT_EQ(0u, s.polls);
}

TEST_F(StreamRegistryTest, NothingToWatchSleepsAndReportsNoProgress) {
    StreamRegistryC::Initialise(10, nullptr);
    RecordingWatcher w(SN_Read);
    RecordingWatcher none(SN_None);
    ScriptedStream a(&w, true, -1);
    ScriptedStream b(&none, true, 5);
    EXPECT_FALSE(StreamRegistryC::Poll());
    EXPECT_FALSE(StreamRegistryC::progress);
    EXPECT_EQ(1u, a.polls);
    EXPECT_EQ(0u, b.polls);  // no interest: not even asked for a descriptor
    EXPECT_NE(0u, StreamRegistryC::last_poll);
}

TEST_F(StreamRegistryTest, NewsMakesThePassNonBlocking) {
    StreamRegistryC::Initialise(0, nullptr);  // would otherwise wait without limit
    PipeT p;
    RecordingWatcher w(SN_Read);
    ScriptedStream busy(&w, true, -2);
    ScriptedStream idle(&w, true, p.in());
    EXPECT_TRUE(StreamRegistryC::Poll());
    EXPECT_TRUE(w.events.empty());
    EXPECT_EQ(SN_Read, idle.last_interest);
}

// A descriptor that is not open would be reported by poll(); a stream that
// wants only error or destroy events is never handed to it.
TEST_F(StreamRegistryTest, ErrorAndDestroyInterestAreNotPolled) {
    StreamRegistryC::Initialise(10, nullptr);
    const int closed_fd = 4000;
    ASSERT_EQ(-1, fcntl(closed_fd, F_GETFD));
    for (StrNotifyT m : {SN_Error, SN_Destroy, SN_Error | SN_Destroy | SN_Close}) {
        RecordingWatcher w(m);
        ScriptedStream s(&w, true, closed_fd);
        EXPECT_FALSE(StreamRegistryC::Poll());
        EXPECT_EQ(0, s.error) << m;
        EXPECT_EQ(1u, s.polls);
    }
    RecordingWatcher w(SN_Read | SN_Error);
    ScriptedStream s(&w, true, closed_fd);
    EXPECT_TRUE(StreamRegistryC::Poll());
    EXPECT_EQ(static_cast<ErrorT>(0xE0000000u | EBADF), s.error);
    EXPECT_EQ(0u, w.count(SN_Read));
}

TEST_F(StreamRegistryTest, ReadinessBecomesFlagsAndNotifications) {
    StreamRegistryC::Initialise(0, nullptr);
    PipeT p;
    RecordingWatcher w(SN_Read | SN_Write);
    ScriptedStream reader(&w, true, p.in());
    ScriptedStream writer(&w, true, p.out());
    p.put();
    ASSERT_TRUE(StreamRegistryC::Poll());
    EXPECT_TRUE(reader.readable);
    EXPECT_FALSE(reader.writable);
    EXPECT_TRUE(writer.writable);
    EXPECT_FALSE(writer.readable);
    EXPECT_EQ(1u, w.count(&reader, SN_Read));
    EXPECT_EQ(1u, w.count(&writer, SN_Write));
    EXPECT_EQ(2u, w.events.size());
}

// Out-of-band data, ordinary data and room to write on one TCP stream:
// exception first, then readable, then writable.
TEST_F(StreamRegistryTest, DispatchOrderOfOneDescriptor) {
    StreamRegistryC::Initialise(0, nullptr);
    int port = 0;
    const int lst = nettest::listenLoopback(&port);
    const int client = nettest::connectLoopback(port);
    const int server = accept4(lst, nullptr, nullptr, SOCK_CLOEXEC);
    ASSERT_GE(server, 0);
    ASSERT_EQ(1, send(client, "a", 1, 0));
    ASSERT_EQ(1, send(client, "!", 1, MSG_OOB));
    ASSERT_EQ(1, StreamRegistryC::Select(server, SN_Event, nullptr, 2000));
    RecordingWatcher w(SN_Event | SN_Read | SN_Write);
    ScriptedStream s(&w, true, server);
    ASSERT_TRUE(StreamRegistryC::Poll());
    ASSERT_EQ(3u, w.events.size());
    EXPECT_EQ(SN_Event, w.events[0].event);
    EXPECT_EQ(SN_Read, w.events[1].event);
    EXPECT_EQ(SN_Write, w.events[2].event);
    close(server);
    close(client);
    close(lst);
}

TEST_F(StreamRegistryTest, PassesStartOneStreamFurtherOn) {
    StreamRegistryC::Initialise(0, nullptr);
    PipeT p;
    p.put();
    RecordingWatcher w(SN_Read);
    ScriptedStream a(&w, true, p.in());
    ScriptedStream b(&w, true, p.in());
    ScriptedStream c(&w, true, p.in());
    std::vector<EventStreamC*> first;
    for (int pass = 0; pass < 4; ++pass) {
        w.events.clear();
        ASSERT_TRUE(StreamRegistryC::Poll());
        ASSERT_EQ(3u, w.events.size());
        first.push_back(w.events[0].stream);
    }
    EXPECT_EQ((std::vector<EventStreamC*>{&a, &b, &c, &a}), first);
}

TEST_F(StreamRegistryTest, DestroyInsideAPassWaitsForTheOutermostPass) {
    StreamRegistryC::Initialise(0, nullptr);
    PipeT p;
    p.put();
    const int alive = ScriptedStream::s_alive;
    RecordingWatcher w(SN_Read);
    ScriptedStream* outer = new ScriptedStream(&w, true, p.in());
    ScriptedStream* inner = nullptr;
    w.onEvent = [&](EventStreamC* s, StrNotifyT, long) {
        if (s == outer && inner == nullptr) {
            outer->Destroy();
            EXPECT_EQ(alive + 1, ScriptedStream::s_alive);
            inner = new ScriptedStream(&w, true, p.in());
            // A nested pass: the inner stream is destroyed there, yet both
            // live on until the outer pass ends.
            EXPECT_TRUE(StreamRegistryC::Poll());
            EXPECT_EQ(alive + 2, ScriptedStream::s_alive);
            EXPECT_EQ(2, StreamRegistryC::in_poll + 1);
        } else if (s == inner) {
            inner->Destroy();
        }
    };
    ASSERT_TRUE(StreamRegistryC::Poll());
    EXPECT_EQ(alive, ScriptedStream::s_alive);
    EXPECT_EQ(0u, StreamRegistryC::num_stream);
    EXPECT_EQ(nullptr, StreamRegistryC::destroyed_streams);
    EXPECT_EQ(2u, w.count(SN_Read));  // the outer stream once, the inner once
}

// An inner pass that collects far more pairs than the outer one must not
// pull the outer pass's list from under its dispatch.
TEST_F(StreamRegistryTest, NestedPassKeepsItsOwnList) {
    StreamRegistryC::Initialise(0, nullptr);
    PipeT p;
    p.put();
    RecordingWatcher w(SN_Read);
    RecordingWatcher many(SN_Read);
    ScriptedStream a(&w, true, p.in());
    ScriptedStream b(&w, true, p.in());
    std::vector<std::unique_ptr<ScriptedStream>> extra;
    bool nested = false;
    w.onEvent = [&](EventStreamC*, StrNotifyT, long) {
        if (nested) return;
        nested = true;
        for (int i = 0; i < 200; ++i) extra.emplace_back(new ScriptedStream(&many, true, p.in()));
        EXPECT_TRUE(StreamRegistryC::Poll());
    };
    ASSERT_TRUE(StreamRegistryC::Poll());
    // Each in the inner pass and again in the rest of the outer one.
    EXPECT_EQ(2u, w.count(&a, SN_Read));
    EXPECT_EQ(2u, w.count(&b, SN_Read));
    EXPECT_EQ(200u, many.count(SN_Read));
    extra.clear();
}

// A stream that registers new ones the first time it is asked what it
// waits for (as a TLS stream does when it starts a revocation list's
// download in the middle of a pass).
struct GrowingStream : ScriptedStream {
    GrowingStream(StreamWatcherC* w, int fd) : ScriptedStream(w, true, fd) {}
    int PollOrFd(StrNotifyT m) override {
        if (grow) {
            std::function<void()> f = grow;
            grow = nullptr;
            f();
        }
        return ScriptedStream::PollOrFd(m);
    }
    std::function<void()> grow;
};

// Streams registered in the middle of a pass that has wrapped past the end
// of the list move the bounds on: no stream is asked twice in that pass
// (a readable socket notified twice is read twice, and the second read of
// a blocking socket waits for data that never comes).
TEST_F(StreamRegistryTest, StreamsAddedInAPassAreNotAskedTwice) {
    StreamRegistryC::Initialise(0, nullptr);
    PipeT p;
    p.put();
    RecordingWatcher w(SN_Read);
    GrowingStream g(&w, p.in());  // first in the list
    ScriptedStream a(&w, true, p.in());
    ScriptedStream b(&w, true, p.in());
    std::vector<std::unique_ptr<ScriptedStream>> added;
    g.grow = [&] {
        for (int i = 0; i < 3; ++i) added.emplace_back(new ScriptedStream(&w, true, p.in()));
    };
    StreamRegistryC::start_stream = 2;  // b, then g (wrapped), then the rest
    ASSERT_TRUE(StreamRegistryC::Poll());
    EXPECT_EQ(1u, g.polls);
    EXPECT_EQ(1u, w.count(&g, SN_Read));
    EXPECT_EQ(1u, a.polls);
    EXPECT_EQ(1u, w.count(&a, SN_Read));
    EXPECT_EQ(1u, w.count(&b, SN_Read));
    for (const auto& s : added) EXPECT_GE(1u, w.count(s.get(), SN_Read));
    added.clear();
}

void onAlarm(int) {}

struct AlarmT {
    explicit AlarmT(long usec) {
        struct sigaction sa = {};
        sa.sa_handler = onAlarm;  // no SA_RESTART: the wait is interrupted
        sigemptyset(&sa.sa_mask);
        sigaction(SIGALRM, &sa, &old);
        // Repeated: an alarm that fires before the wait has begun (a
        // loaded machine) is followed by one that interrupts it.
        itimerval t = {};
        t.it_value.tv_usec = usec;
        t.it_interval.tv_usec = usec;
        setitimer(ITIMER_REAL, &t, nullptr);
    }
    ~AlarmT() {
        itimerval t = {};
        setitimer(ITIMER_REAL, &t, nullptr);
        sigaction(SIGALRM, &old, nullptr);
    }
    struct sigaction old;
};

// An interrupted wait hands no readiness to anybody and records no error.
TEST_F(StreamRegistryTest, InterruptedWaitDispatchesNothing) {
    StreamRegistryC::Initialise(0, nullptr);
    PipeT p;
    RecordingWatcher w(SN_Read | SN_Write | SN_Error);
    ScriptedStream s(&w, true, p.in());
    {
        AlarmT alarm(50000);
        EXPECT_FALSE(StreamRegistryC::Poll());
    }
    EXPECT_TRUE(w.events.empty());
    EXPECT_FALSE(s.readable);
    EXPECT_EQ(0, s.error);
    EXPECT_EQ(0, StreamRegistryC::in_poll);
}

// A wait that fails outright (more descriptors than the process may have)
// is reported on the first stream, and nothing is dispatched.
TEST_F(StreamRegistryTest, FailedWaitIsReportedOnTheFirstStream) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        StreamRegistryC::Initialise(0, nullptr);
        PipeT p;
        p.put();
        RecordingWatcher w(SN_Read | SN_Error);
        std::vector<std::unique_ptr<ScriptedStream>> streams;
        for (int i = 0; i < 64; ++i) streams.emplace_back(new ScriptedStream(&w, true, p.in()));
        rlimit rl = {32, 32};
        if (setrlimit(RLIMIT_NOFILE, &rl) != 0) _exit(10);
        StreamRegistryC::Poll();
        if (w.count(SN_Read) != 0) _exit(11);
        if (w.count(SN_Error) != 1) _exit(12);
        if (w.events[0].stream != StreamRegistryC::streams[0]) _exit(13);
        if (w.events[0].param != static_cast<long>(0xE0000000u | EINVAL)) _exit(14);
        _exit(0);
    }
    int status = 0;
    ASSERT_TRUE(testsupport::waitChildUntil(pid, status, testsupport::DeadlineC()))
        << testsupport::waitedFor("the forked child");
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(0, WEXITSTATUS(status));
}

// A supervised stream that checks its idle time the way sockets do.
struct SupervisedStream : ScriptedStream {
    SupervisedStream(StreamWatcherC* w, int fd) : ScriptedStream(w, true, fd) {
        SetParam(SR_UseTimeout, "True");
    }
    int PollOrFd(StrNotifyT m) override {
        ScriptedStream::PollOrFd(m);
        if (TimedOut()) {
            Error(0xE0500013);
            return -2;
        }
        return answer;
    }
};

// With no time slice the pass would wait without limit on a descriptor that
// never becomes ready; the idle deadline still ends the wait.
TEST_F(StreamRegistryTest, IdleTimeoutFiresWithoutATimeSlice) {
    TimeoutIf iface(1);
    StreamRegistryC::Initialise(0, &iface);
    PipeT p;
    RecordingWatcher w(SN_Read | SN_Error);
    w.onEvent = [](EventStreamC*, StrNotifyT e, long) {
        if (e == SN_Error) StreamRegistryC::SetCancelled(true);
    };
    SupervisedStream s(&w, p.in());
    StreamRegistryC::MainLoop();
    EXPECT_TRUE(StreamRegistryC::Cancelled());
    EXPECT_EQ(1u, w.count(SN_Error));
    EXPECT_EQ(0xE0500013, w.lastParam(SN_Error));
    EXPECT_EQ(0u, w.count(SN_Read));
}

TEST_F(StreamRegistryTest, MainLoopRunsUntilStreamsAreInactive) {
    StreamRegistryC::Initialise(0, nullptr);
    PipeT p;
    for (int i = 0; i < 3; ++i) p.put();
    RecordingWatcher w(SN_Read);
    int reads = 0;
    w.onEvent = [&](EventStreamC* s, StrNotifyT, long) {
        char c;
        ASSERT_EQ(1, ::read(p.in(), &c, 1));
        if (++reads == 3) s->SetActive(false);
    };
    ScriptedStream s(&w, true, p.in());
    StreamRegistryC::MainLoop();
    EXPECT_EQ(3, reads);
    EXPECT_FALSE(StreamRegistryC::Cancelled());
}

void cancelOnAlarm(int) { StreamRegistryC::SetCancelled(true); }

// Active streams that nobody registered cannot be polled; the loop waits
// for them (here until a signal cancels it) instead of spinning.
TEST_F(StreamRegistryTest, MainLoopWaitsForUnregisteredActiveStreams) {
    StreamRegistryC::Initialise(20, nullptr);
    ScriptedStream s(nullptr);
    struct sigaction sa = {}, old;
    sa.sa_handler = cancelOnAlarm;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGALRM, &sa, &old);
    itimerval t = {};
    t.it_value.tv_usec = 100000;
    setitimer(ITIMER_REAL, &t, nullptr);
    StreamRegistryC::MainLoop();
    sigaction(SIGALRM, &old, nullptr);
    EXPECT_TRUE(StreamRegistryC::Cancelled());
    EXPECT_EQ(0u, StreamRegistryC::last_poll);  // never a pass
}

TEST_F(StreamRegistryTest, CancelledStopsTheLoop) {
    StreamRegistryC::Initialise(0, nullptr);
    RecordingWatcher w(SN_Read);
    ScriptedStream s(&w, true, -2);
    StreamRegistryC::SetCancelled(true);
    StreamRegistryC::MainLoop();
    EXPECT_EQ(0u, s.polls);
    EXPECT_TRUE(StreamRegistryC::Cancelled());  // the caller clears it
}

TEST_F(StreamRegistryTest, SecondInitialiseOnlyReplacesTheTimeSlice) {
    NetIfC first(true), second(false);
    EXPECT_TRUE(StreamRegistryC::Initialise(5, &first));
    EXPECT_TRUE(StreamRegistryC::Initialise(7, &second));
    EXPECT_EQ(&first, StreamRegistryC::interface_p);
    EXPECT_EQ(7, StreamRegistryC::timeslice);
    EXPECT_TRUE(StreamRegistryC::NoSigPipe());
    StreamRegistryC::Terminate();
    EXPECT_EQ(&first, StreamRegistryC::interface_p);
    StreamRegistryC::Terminate();
    EXPECT_EQ(nullptr, StreamRegistryC::interface_p);
    EXPECT_EQ(7, StreamRegistryC::timeslice);
}

TEST_F(StreamRegistryTest, DefaultInterfaceAndNoInterface) {
    EXPECT_EQ(0u, StreamRegistryC::Timeout());
    EXPECT_FALSE(StreamRegistryC::NoSigPipe());
    EXPECT_EQ(RateUnlimited, StreamRegistryC::MaxRate());
    EXPECT_EQ(nullptr, StreamRegistryC::GetPrefStr("HOME"));

    StreamRegistryC::Initialise(0, nullptr);
    EXPECT_TRUE(StreamRegistryC::own_interface);
    EXPECT_EQ(30u, StreamRegistryC::Timeout());
    EXPECT_FALSE(StreamRegistryC::NoSigPipe());
    EXPECT_EQ(RateUnlimited, StreamRegistryC::MaxRate());
    setenv("NETLIB_TEST_PREF", "value", 1);
    EXPECT_STREQ("value", NetPrefStr("NETLIB_TEST_PREF"));
    unsetenv("NETLIB_TEST_PREF");
    EXPECT_EQ(nullptr, NetPrefStr("NETLIB_TEST_PREF"));
    EXPECT_EQ(nullptr, StreamRegistryC::interface_p->GetUserTrace());
}

TEST_F(StreamRegistryTest, TerminateLeavesStreamsToTheirOwners) {
    StreamRegistryC::Initialise(0, nullptr);
    const size_t before = StreamRegistryC::NumActiveStream();
    RecordingWatcher w(SN_Read | SN_Destroy);
    {
        ScriptedStream a(&w, true), b(&w, true);
        EXPECT_EQ(before + 2, StreamRegistryC::NumActiveStream());
        StreamRegistryC::Terminate();
        EXPECT_EQ(0u, StreamRegistryC::num_stream);
        EXPECT_FALSE(a.active);
        EXPECT_FALSE(b.active);
        EXPECT_EQ(before, StreamRegistryC::NumActiveStream());
        EXPECT_EQ(0u, w.count(SN_Destroy));
    }  // their own Remove finds nothing
    EXPECT_EQ(2u, w.count(SN_Destroy));
    EXPECT_EQ(0u, StreamRegistryC::num_stream);
}

TEST_F(StreamRegistryTest, UnmatchedTerminateStartsAfresh) {
    StreamRegistryC::Terminate();
    EXPECT_EQ(-1, StreamRegistryC::init_count);
    NetIfC iface(true);
    StreamRegistryC::Initialise(0, &iface);
    EXPECT_EQ(&iface, StreamRegistryC::interface_p);
    EXPECT_EQ(0, StreamRegistryC::init_count);
    StreamRegistryC::Initialise(0, nullptr);  // now the count was 0: taken afresh
    EXPECT_NE(&iface, StreamRegistryC::interface_p);
    EXPECT_TRUE(StreamRegistryC::own_interface);
}

TEST_F(StreamRegistryTest, AddAndRemove) {
    std::vector<std::unique_ptr<ScriptedStream>> v;
    for (int i = 0; i < 50; ++i) v.emplace_back(new ScriptedStream(nullptr, true));
    EXPECT_EQ(50u, StreamRegistryC::num_stream);
    EXPECT_GE(StreamRegistryC::stream_alloc, 50u);
    const long long gen = StreamRegistryC::generation;
    ScriptedStream* last = v.back().get();
    StreamRegistryC::Remove(v[3].get());
    EXPECT_EQ(gen + 1, StreamRegistryC::generation);
    EXPECT_EQ(49u, StreamRegistryC::num_stream);
    EXPECT_EQ(last, StreamRegistryC::streams[3]);
    StreamRegistryC::Remove(v[3].get());  // not registered: traced only
    EXPECT_EQ(49u, StreamRegistryC::num_stream);
    v[3]->reg = false;
    v.clear();
    EXPECT_EQ(0u, StreamRegistryC::num_stream);
}

TEST_F(StreamRegistryTest, SelectOnOneDescriptor) {
    StreamRegistryC::Initialise(0, nullptr);
    PipeT p;
    StrNotifyT ev = SN_Error;
    EXPECT_EQ(0, StreamRegistryC::Select(p.in(), SN_Read, &ev, 0));
    EXPECT_EQ(SN_None, ev);
    EXPECT_EQ(0, StreamRegistryC::Select(p.in(), SN_Read, nullptr, -1));  // the time slice: 0
    p.put();
    EXPECT_EQ(1, StreamRegistryC::Select(p.in(), SN_Read | SN_Write, &ev, 0));
    EXPECT_EQ(SN_Read, ev);
    EXPECT_EQ(1, StreamRegistryC::Select(p.out(), SN_Read | SN_Write, &ev, 0));
    EXPECT_EQ(SN_Write, ev);
    EXPECT_EQ(-1, StreamRegistryC::Select(4000, SN_Read, &ev, 0));
    EXPECT_EQ(EBADF, errno);
}

// A pooled connection that only counts how many are alive.
struct PooledStub : PersistC {
    explicit PooledStub(const URLC* url) : PersistC(url, nullptr, nullptr, nullptr, nullptr) {
        StreamRegistryC::Add(this);
        ++s_alive;
    }
    ~PooledStub() override {
        StreamRegistryC::Remove(this);
        --s_alive;
    }
    BooleanT Reuseable() override { return true; }
    void Start() override {}
    sxoff_t read(char*, sxoff_t) override { return 0; }
    sxoff_t write(const char*, sxoff_t n) override { return n; }
    BooleanT Readable() override { return false; }
    BooleanT Writable() override { return false; }
    static int s_alive;
};
int PooledStub::s_alive = 0;

TEST_F(StreamRegistryTest, TransferLibraryHooks) {
    URLProxySettingsC settings;
    URLProxyC::s_settings = &settings;
    PersistentConnectionPoolC* pool = HTTPC::PersistentConnections();
    URLC url("http://pooled.example/", nullptr);
    pool->hash_table.HtInsert(new PooledStub(&url));
    pool->hash_table.HtInsert(new PooledStub(&url));

    settings.sought_http_proxy = true;
    settings.domain_needs_proxy.HtAdd(new DomainNeedsProxyHashElementC("http:a", nullptr), nullptr);
    StreamRegistryC::Initialise(0, nullptr);
    EXPECT_FALSE(settings.sought_http_proxy);
    EXPECT_EQ(0u, settings.domain_needs_proxy.Count());
    settings.sought_http_proxy = true;
    StreamRegistryC::Initialise(0, nullptr);  // not the first call
    EXPECT_TRUE(settings.sought_http_proxy);

    StreamRegistryC::Terminate();
    EXPECT_EQ(2, PooledStub::s_alive);
    StreamRegistryC::Terminate();  // the last one ends the pooled connections
    EXPECT_EQ(0, PooledStub::s_alive);
    pool->hash_table.ResetIterator();
    EXPECT_EQ(nullptr, pool->hash_table());

    URLProxyC::s_settings = nullptr;
    delete pool;
    EXPECT_EQ(nullptr, HTTPC::PersistentConnectionsWeakRef());
}

}  // namespace
