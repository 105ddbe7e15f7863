// Asynchronous look-ups of InetAddressC through the poll loop: a resolver
// child per look-up, answers real and scripted, time-outs and destruction.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <string>

#include "InetTestSupport.h"
#include "common/netlib/InetAddrHashTblC.h"
#include "common/error/api/ResultCodes.h"
#include "common/netlib/NetIfC.h"

namespace {

using inettest::dotted;
using inettest::g_byNameCalls;
using inettest::g_fakeByName;
using nettest::RecordingWatcher;

class InetAddressAsyncTest : public inettest::InetTest {};

// Poll passes until done (bounded, so that a fault cannot hang the tests).
void pollWhile(const std::function<bool()>& pending) {
    // Reaching the bound reports nothing here; the caller's own checks have to notice that the
    // wait did not finish.
    for (int pass = 0; pass < 10000 && pending(); ++pass) StreamRegistryC::Poll();
}

// Runs the loop until the look-up has ended.
void runLoop(InetAddressC& a) {
    // A look-up answered from the cache fails here, so callers need a name that is not cached yet.
    // ASSERT_EQ returns from this helper only; the calling test goes on.
    ASSERT_EQ(IAS_Unknown, a.state);
    EXPECT_TRUE(a.active);
    EXPECT_GT(a.pid, 0);
    // The state is read from the object on each pass, so the object must outlive its look-up. A
    // test whose watcher destroys it has to call pollWhile with another condition.
    pollWhile([&a] { return a.state == IAS_Unknown; });
    EXPECT_NE(IAS_Unknown, a.state);
    EXPECT_FALSE(a.active);
    EXPECT_EQ(-1, a.fd);
    EXPECT_EQ(0, a.pid);
    // Zero streams in all, so a caller may not keep another stream registered meanwhile.
    EXPECT_EQ(0u, StreamRegistryC::num_stream);
}

// Makes the resolver child write raw bytes and end there.
void childWrites(const std::string& bytes) {
    // The bytes are captured by value because the function runs after childWrites has returned.
    // Descriptor 1 is the child's end of the pipe, and _exit leaves without running the exit
    // handlers inherited from the test. It ends whichever process calls it, so this suits only
    // look-ups that use a child.
    g_fakeByName = [bytes](const char*) -> hostent* {
        if (write(1, bytes.data(), bytes.size()) < 0) _exit(3);
        _exit(0);
    };
}

TEST_F(InetAddressAsyncTest, RealLookupsThroughTheLoop) {
    const struct {
        const char* name;
        const char* address;
        const char* full;
    } cases[] = {
        {"localhost", "127.0.0.1", "localhost"},
        {"127.0.0.1", "127.0.0.1", "127.0.0.1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t active = StreamRegistryC::NumActiveStream();
        RecordingWatcher w;
        InetAddressC a(&w, c.name);
        EXPECT_EQ(active + 1, StreamRegistryC::NumActiveStream());
        runLoop(a);
        EXPECT_EQ(active, StreamRegistryC::NumActiveStream());
        ASSERT_EQ(1u, w.events.size());
        EXPECT_EQ(SN_Read, w.events[0].event);
        EXPECT_EQ(static_cast<EventStreamC*>(&a), w.events[0].stream);
        EXPECT_EQ(IAS_Done, a.state);
        EXPECT_EQ(dotted(c.address), a.Address());
        EXPECT_STREQ(c.full, a.FullHostName());

        // The answer went into the cache.
        const int calls = g_byNameCalls;
        // Made with false, this object resolves in the test process, where a call to the resolver
        // would raise the counter; a call made in a child raises only the child's copy.
        InetAddressC again(c.name, false);
        EXPECT_EQ(calls, g_byNameCalls);
        EXPECT_EQ(dotted(c.address), again.Address());
    }
}

TEST_F(InetAddressAsyncTest, UnresolvableNameThroughTheLoop) {
    RecordingWatcher w;
    InetAddressC a(&w, "no-such-host.invalid");
    runLoop(a);
    ASSERT_EQ(1u, w.events.size());
    EXPECT_EQ(SN_Error, w.events[0].event);
    EXPECT_EQ(IAS_Failed, a.state);
    EXPECT_TRUE(failed(a.ErrorCode()));
    // The event's parameter carries the same code that ErrorCode gives afterwards.
    EXPECT_EQ(a.ErrorCode(), static_cast<ErrorT>(w.events[0].param));
    EXPECT_EQ(c_inetAddrUnknown, a.Address());
    // With no answer to take a name from, the name asked for is kept.
    EXPECT_STREQ("no-such-host.invalid", a.FullHostName());
}

// The agent speaks IPv4 only: an IPv6 address, bracketed or not, and a
// name with IPv6 addresses alone fail as such, through the resolver child
// and without it, not as a name nobody knows.
TEST_F(InetAddressAsyncTest, AHostOfIPv6AddressesAloneSaysSo) {
    inettest::g_ipv6Names = {"v6only.test"};
    const struct {
        const char* name;
        ErrorT code;
    } cases[] = {
        {"::1", c_errNetOnlyIPv6},
        {"[::1]", c_errNetOnlyIPv6},
        {"fe80::1", c_errNetOnlyIPv6},
        {"v6only.test", c_errNetOnlyIPv6},
        {"no-such-host.invalid", c_errNetResolve},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        InetAddressC now(c.name, false);
        EXPECT_EQ(c.code, now.ErrorCode());
        // Failures are cached too. Without this clearing the second object would be IAS_Failed at
        // once, and runLoop would find no pending look-up. The table may not exist yet, hence the
        // null check.
        if (InetAddressC::hash_table != nullptr) InetAddressC::hash_table->HtClear(true);
        RecordingWatcher w;
        InetAddressC a(&w, c.name);
        runLoop(a);
        EXPECT_EQ(IAS_Failed, a.state);
        EXPECT_EQ(c.code, a.ErrorCode());
        EXPECT_EQ(c_inetAddrUnknown, a.Address());
    }
}

TEST_F(InetAddressAsyncTest, ScriptedAnswers) {
    const std::string longName = std::string(300, 'n') + ".example";
    const struct {
        std::string answer;
        InetAddrStateT expectedState;
        ErrorT error;
        const char* full;
    } cases[] = {
        {"5\n", IAS_Failed, static_cast<ErrorT>(errnoResult(5)), nullptr},
        {"0\n", IAS_Failed, c_errNetResolve, nullptr},  // no errno: still a failure code
        {"name-without-tab\n", IAS_Failed, c_errNetResolve, nullptr},
        {"short\t7F0001\n", IAS_Failed, c_errNetResolve, nullptr},
        {"", IAS_Failed, c_errNetResolve, nullptr},
        {"3com.example\t000000000100007F \n", IAS_Done, 0, "3com.example"},
        {longName + "\t000000000100007F 000000000200007F \n", IAS_Done, 0, longName.c_str()},
        {"split\t00000000", IAS_Failed, c_errNetResolve, nullptr},  // cut short by the child's end
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        // Every case asks for the same name, so the answer of the case before must be forgotten or
        // no child would be started.
        inettest::InetTest::reset();
        childWrites(c.answer);
        RecordingWatcher w;
        InetAddressC a(&w, "scripted.example");
        runLoop(a);
        ASSERT_EQ(1u, w.events.size());
        EXPECT_EQ(c.expectedState, a.state);
        EXPECT_EQ(c.error, a.ErrorCode());
        EXPECT_EQ(c.expectedState == IAS_Done ? SN_Read : SN_Error, w.events[0].event);
        // A null full name marks the cases that must fail.
        if (c.full != nullptr) {
            EXPECT_STREQ(c.full, a.FullHostName());
            EXPECT_EQ(dotted("127.0.0.1"), a.Address());
        } else {
            EXPECT_EQ(c_inetAddrUnknown, a.Address());
        }
    }
}

TEST_F(InetAddressAsyncTest, AddressWaitsForThePendingAnswer) {
    g_fakeByName = [](const char*) { return inettest::fakeHost("waited.example", "10.0.0.7"); };
    RecordingWatcher w;
    InetAddressC a(&w, "wait.example");
    ASSERT_EQ(IAS_Unknown, a.state);
    // No Poll runs in this test: Address itself waits for the child's answer, ends the look-up and
    // takes the stream out of the registry.
    EXPECT_EQ(dotted("10.0.0.7"), a.Address());
    EXPECT_EQ(IAS_Done, a.state);
    EXPECT_STREQ("waited.example", a.FullHostName());
    EXPECT_TRUE(w.events.empty());  // read outside the loop: nobody is told
    EXPECT_EQ(0u, StreamRegistryC::num_stream);
}

TEST_F(InetAddressAsyncTest, CachedNameIsDoneAtOnce) {
    InetAddressC first("localhost", false);
    RecordingWatcher w;
    InetAddressC a(&w, "localhost");
    EXPECT_EQ(IAS_Done, a.state);
    // No event will follow for a cached name, so whoever makes the object must look at its state
    // right after construction.
    EXPECT_EQ(nullptr, a.watcher);
    EXPECT_EQ(0, a.pid);
    EXPECT_EQ(0u, StreamRegistryC::num_stream);
    EXPECT_EQ(dotted("127.0.0.1"), a.Address());

    InetAddressC failedFirst("no-such-host.invalid", false);
    InetAddressC failedAgain(&w, "no-such-host.invalid");
    EXPECT_EQ(IAS_Failed, failedAgain.state);
    EXPECT_EQ(c_errNetResolve, failedAgain.ErrorCode());
}

// True once the child has been waited for: waitpid then fails with ECHILD. A running child gives 0
// and an ended but uncollected one gives its pid, so both count as not reaped.
bool reaped(pid_t pid) { return waitpid(pid, nullptr, WNOHANG) < 0 && errno == ECHILD; }

TEST_F(InetAddressAsyncTest, DestroyingAPendingLookupEndsItsChild) {
    // This child never answers, so it ends only if the destructor ends it.
    g_fakeByName = [](const char*) -> hostent* {
        pause();
        _exit(0);
    };
    RecordingWatcher w;
    auto* a = new InetAddressC(&w, "slow.example");
    // Both are copied now, since the object is gone when they are checked.
    const pid_t child = a->pid;
    const int pipeEnd = a->fd;
    ASSERT_GT(child, 0);
    ASSERT_GE(pipeEnd, 0);
    EXPECT_EQ(1u, StreamRegistryC::num_stream);
    delete a;
    EXPECT_TRUE(reaped(child));
    // F_GETFD fails on a closed descriptor. Nothing may open a file between the delete and this
    // check, as the number could be given out again.
    EXPECT_EQ(-1, fcntl(pipeEnd, F_GETFD));
    EXPECT_EQ(0u, StreamRegistryC::num_stream);
    EXPECT_TRUE(w.events.empty());
}

class ShortTimeoutIf : public NetIfC {
public:
    ShortTimeoutIf() : NetIfC(false) {}
    StreamTimeT Timeout() override { return 1; }
};

TEST_F(InetAddressAsyncTest, SlowLookupTimesOut) {
    ShortTimeoutIf netIf;
    // The interface has to be in place before the look-up starts, because its Timeout sets how
    // long the look-up may wait.
    StreamRegistryC::Initialise(0, &netIf);
    g_fakeByName = [](const char*) -> hostent* {
        pause();
        _exit(0);
    };
    RecordingWatcher w;
    InetAddressC a(&w, "slow.example");
    const pid_t child = a.pid;
    EXPECT_TRUE(a.waiting);
    runLoop(a);
    // The time-out also ends and collects the child, which would otherwise stay in pause.
    EXPECT_TRUE(reaped(child));
    ASSERT_EQ(1u, w.events.size());
    EXPECT_EQ(SN_Error, w.events[0].event);
    EXPECT_EQ(static_cast<long>(c_errNetLookupSlow), w.events[0].param);
    EXPECT_EQ(IAS_Failed, a.state);
    EXPECT_EQ(c_errNetLookupSlow, a.ErrorCode());
    // Comes before netIf, a local of this test, goes out of scope.
    StreamRegistryC::Terminate();
}

// The watcher may destroy the address object while it is being told.
TEST_F(InetAddressAsyncTest, WatcherDestroysTheObjectWhenTold) {
    g_fakeByName = [](const char*) { return inettest::fakeHost("gone.example", "10.0.0.9"); };
    RecordingWatcher w;
    w.onEvent = [](EventStreamC* s, StrNotifyT, long) { s->Destroy(); };
    // No pointer is kept, as the watcher's Destroy ends the object. The wait below therefore looks
    // at the recorded events and never at the object.
    new InetAddressC(&w, "gone.example");
    pollWhile([&w] { return w.events.empty(); });
    ASSERT_EQ(1u, w.events.size());
    EXPECT_EQ(SN_Read, w.events[0].event);
    EXPECT_EQ(0u, StreamRegistryC::num_stream);
    InetAddressC cached("gone.example", true);
    EXPECT_EQ(dotted("10.0.0.9"), cached.Address());
}

}  // namespace
