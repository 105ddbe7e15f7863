// Socket streams on real descriptors: socket pairs and loopback sockets.
#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <thread>

#include "NetTestSupport.h"
#include "common/netlib/FdSetC.h"
#include "common/netlib/InetSocketC.h"
#include "common/netlib/SocketC.h"
#include "common/netlib/UDPSocketStreamC.h"

using nettest::RecordingWatcher;

namespace {

constexpr ErrorT osCode(int e) { return static_cast<ErrorT>(0xE0000000u | e); }

int openDescriptors() {
    int n = 0;
    DIR* d = opendir("/proc/self/fd");
    while (dirent* e = readdir(d)) n += e->d_name[0] != '.';
    closedir(d);
    return n;
}

bool isOpen(int fd) { return fcntl(fd, F_GETFD) != -1; }

sighandler_t currentSigPipe() {
    struct sigaction sa;
    sigaction(SIGPIPE, nullptr, &sa);
    return sa.sa_handler;
}

class SocketTest : public nettest::RegistryTest {
protected:
    void SetUp() override {
        RegistryTest::SetUp();
        ASSERT_EQ(0, socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair));
    }
    void TearDown() override {
        if (pair[1] >= 0) close(pair[1]);
        RegistryTest::TearDown();
    }
    void closePeer() {
        close(pair[1]);
        pair[1] = -1;
    }
    int pair[2] = {-1, -1};  // pair[0] goes to the socket under test
};

TEST_F(SocketTest, NewInetSocketIsRegisteredCloseOnExecWithLargeBuffers) {
    close(pair[0]);
    RecordingWatcher w;
    int fd = -1;
    {
        InetSocketC s(&w, -1);
        fd = s.fd;
        ASSERT_GE(fd, 0);
        EXPECT_EQ(1u, StreamRegistryC::num_stream);
        EXPECT_EQ(&s, StreamRegistryC::streams[0]);
        EXPECT_NE(0, fcntl(fd, F_GETFD) & FD_CLOEXEC);
        int type = 0;
        socklen_t len = sizeof type;
        getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &len);
        EXPECT_EQ(SOCK_STREAM, type);
        for (int opt : {SO_SNDBUF, SO_RCVBUF}) {
            int size = 0;
            len = sizeof size;
            ASSERT_EQ(0, getsockopt(fd, SOL_SOCKET, opt, &size, &len));
            EXPECT_GE(size, 262144);
        }
        EXPECT_NE(0u, s.last_activity);
    }
    EXPECT_FALSE(isOpen(fd));
    EXPECT_EQ(0u, StreamRegistryC::num_stream);
}

TEST_F(SocketTest, GivenDescriptorIsTakenAsItIs) {
    const int before = openDescriptors();
    {
        InetSocketC s(nullptr, pair[0]);
        EXPECT_EQ(pair[0], s.fd);
        EXPECT_EQ(before, openDescriptors());
    }
    EXPECT_FALSE(isOpen(pair[0]));
}

TEST_F(SocketTest, ReadOfNothingMeansThePeerClosed) {
    RecordingWatcher w(SN_Read | SN_Close | SN_Error);
    InetSocketC s(&w, pair[0]);
    ASSERT_EQ(3, ::write(pair[1], "abc", 3));
    char buf[8];
    s.readable = true;
    EXPECT_EQ(3, s.read(buf, sizeof buf));
    EXPECT_FALSE(s.readable);
    closePeer();
    EXPECT_EQ(0, s.read(buf, sizeof buf));
    EXPECT_EQ(1u, w.count(SN_Close));
    EXPECT_EQ(0u, w.count(SN_Error));
    EXPECT_EQ(0, s.read(buf, 0));  // nothing asked: no close event
    EXPECT_EQ(1u, w.count(SN_Close));
}

TEST_F(SocketTest, ReadFailureReportsTheSystemCode) {
    RecordingWatcher w(SN_Error | SN_Close);
    InetSocketC s(&w, pair[0]);
    ASSERT_EQ(0, s.SetBlocking(false));
    EXPECT_NE(0, fcntl(pair[0], F_GETFL) & O_NONBLOCK);
    char buf[4];
    EXPECT_EQ(-1, s.read(buf, sizeof buf));
    EXPECT_EQ(osCode(EAGAIN), w.lastParam(SN_Error));
    EXPECT_EQ(0u, w.count(SN_Close));
    ASSERT_EQ(0, s.SetBlocking(true));
    EXPECT_EQ(0, fcntl(pair[0], F_GETFL) & O_NONBLOCK);
}

// More than the socket takes at once is still written whole, in pieces.
TEST_F(SocketTest, ShortSendsAreContinued) {
    StreamRegistryC::Initialise(0, nullptr);
    RecordingWatcher w(SN_Error | SN_Close);
    InetSocketC s(&w, pair[0]);
    const int small = 4096;
    setsockopt(pair[0], SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
    s.SetBlocking(false);
    const std::string data(4 << 20, 'q');
    std::string got;
    std::thread drain([&] {
        char buf[65536];
        ssize_t n;
        while ((n = ::read(pair[1], buf, sizeof buf)) > 0) got.append(buf, n);
    });
    EXPECT_EQ(static_cast<sxoff_t>(data.size()), s.write(data.data(), data.size()));
    s.close();
    drain.join();
    EXPECT_EQ(data.size(), got.size());
    EXPECT_TRUE(w.events.empty());
}

// Bytes the peer no longer takes are lost: a failure with the system's
// reason, never the orderly end of the connection.
TEST_F(SocketTest, WriteToAClosedPeerIsAFailure) {
    // Sockets do not rely on SIGPIPE being ignored: send never raises it.
    ASSERT_EQ(SIG_DFL, currentSigPipe());
    RecordingWatcher w(SN_Error | SN_Close);
    InetSocketC s(&w, pair[0]);
    closePeer();
    EXPECT_EQ(-1, s.write("abc", 3));
    EXPECT_EQ(osCode(EPIPE), w.lastParam(SN_Error));
    EXPECT_EQ(0u, w.count(SN_Close));
}

TEST_F(SocketTest, OtherWriteFailuresAreErrors) {
    RecordingWatcher w(SN_Error | SN_Close);
    InetSocketC s(&w, pair[0]);
    s.close();
    EXPECT_EQ(-1, s.write("abc", 3));
    EXPECT_EQ(osCode(EBADF), w.lastParam(SN_Error));
    EXPECT_EQ(0u, w.count(SN_Close));
    EXPECT_EQ(0, s.write("", 0));
}

TEST_F(SocketTest, CloseTwice) {
    InetSocketC s(nullptr, pair[0]);
    EXPECT_EQ(0, s.close());
    EXPECT_EQ(-1, s.fd);
    EXPECT_FALSE(isOpen(pair[0]));
    s.last_activity = 0;
    EXPECT_EQ(-1, s.close());
    EXPECT_NE(0u, s.last_activity);
    EXPECT_EQ(1u, StreamRegistryC::num_stream);  // still registered
    EXPECT_EQ(-1, s.PollOrFd(SN_Read));
}

TEST_F(SocketTest, ReadableAndWritableFlags) {
    InetSocketC s(nullptr, pair[0]);
    EXPECT_FALSE(s.Readable());
    EXPECT_TRUE(s.Writable());
    EXPECT_TRUE(s.writable);
    ASSERT_EQ(1, ::write(pair[1], "z", 1));
    EXPECT_TRUE(s.Readable());
    char c;
    ASSERT_EQ(1, s.read(&c, 1));
    EXPECT_FALSE(s.readable);
    ASSERT_EQ(1, s.write("y", 1));
    EXPECT_FALSE(s.writable);

    // A set flag is answered without asking the system: even without a descriptor.
    InetSocketC none(nullptr, pair[1]);
    pair[1] = -1;
    none.close();
    EXPECT_FALSE(none.Readable());
    none.readable = true;
    none.writable = true;
    EXPECT_TRUE(none.Readable());
    EXPECT_TRUE(none.Writable());
}

TEST_F(SocketTest, IdleSocketReportsItsTimeOut) {
    NetIfC iface(false);
    StreamRegistryC::Initialise(0, &iface);
    RecordingWatcher w(SN_Error);
    InetSocketC s(&w, pair[0]);
    EXPECT_EQ(pair[0], s.PollOrFd(SN_Read));
    ASSERT_TRUE(s.SetParam(SR_UseTimeout, "True"));
    StreamRegistryC::last_poll = s.last_activity + 30;
    EXPECT_EQ(pair[0], s.PollOrFd(SN_Read));
    StreamRegistryC::last_poll = s.last_activity + 31;
    EXPECT_EQ(-2, s.PollOrFd(SN_Read));
    EXPECT_EQ(0xE0500013, w.lastParam(SN_Error));
    s.close();  // activity
    StreamRegistryC::last_poll = s.last_activity;
    EXPECT_EQ(-1, s.PollOrFd(SN_Read));
    StreamRegistryC::last_poll = s.last_activity + 31;
    EXPECT_EQ(-2, s.PollOrFd(SN_Read));  // a closed socket still times out
}

TEST_F(SocketTest, ErrnoZeroIsNeverRecordedAsNoError) {
    RecordingWatcher w(SN_Error);
    InetSocketC s(&w, pair[0]);
    errno = 0;
    EXPECT_EQ(0, SocketC::LastError());
    s.NetError(0);
    EXPECT_EQ(0xE05003E9, s.error);
    errno = ETIMEDOUT;
    s.NetError(0);
    EXPECT_EQ(osCode(ETIMEDOUT), s.error);
    s.NetError(0xE0500013);
    EXPECT_EQ(0xE0500013, s.error);
    EXPECT_EQ(3u, w.count(SN_Error));
}

struct SigPipeIf : NetIfC {
    SigPipeIf() : NetIfC(true) {}
};

TEST_F(SocketTest, SigPipeIgnoredWhileSocketsLive) {
    close(pair[0]);
    SigPipeIf iface;
    StreamRegistryC::Initialise(0, &iface);
    ASSERT_EQ(SIG_DFL, currentSigPipe());
    InetSocketC* a = new InetSocketC(nullptr, -1);
    EXPECT_EQ(SIG_IGN, currentSigPipe());
    InetSocketC* b = new InetSocketC(nullptr, -1);
    delete a;
    EXPECT_EQ(SIG_IGN, currentSigPipe());
    delete b;
    EXPECT_EQ(SIG_DFL, currentSigPipe());
    EXPECT_EQ(0u, SocketC::catch_count);
}

// Each socket undoes what it did itself, whatever the registry's interface
// says by the time it is destroyed.
TEST_F(SocketTest, SigPipeBalancedAcrossRegistryChanges) {
    close(pair[0]);
    SigPipeIf iface;
    StreamRegistryC::Initialise(0, nullptr);
    InetSocketC* plain = new InetSocketC(nullptr, -1);
    StreamRegistryC::Terminate();
    StreamRegistryC::Initialise(0, &iface);
    InetSocketC* caught = new InetSocketC(nullptr, -1);
    EXPECT_EQ(SIG_IGN, currentSigPipe());
    delete plain;  // made without SIGPIPE handling: changes nothing
    EXPECT_EQ(SIG_IGN, currentSigPipe());
    StreamRegistryC::Terminate();
    delete caught;
    EXPECT_EQ(SIG_DFL, currentSigPipe());
    EXPECT_EQ(0u, SocketC::catch_count);
}

class UdpTest : public nettest::RegistryTest {
protected:
    void SetUp() override {
        RegistryTest::SetUp();
        sink = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in a = {};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(0, bind(sink, reinterpret_cast<sockaddr*>(&a), sizeof a));
        socklen_t len = sizeof a;
        getsockname(sink, reinterpret_cast<sockaddr*>(&a), &len);
        port = ntohs(a.sin_port);
    }
    void TearDown() override {
        close(sink);
        RegistryTest::TearDown();
    }
    std::string receive() {
        char buf[256];
        const ssize_t n = recv(sink, buf, sizeof buf, 0);
        return n > 0 ? std::string(buf, n) : std::string();
    }
    int sink = -1;
    int port = 0;
};

TEST_F(UdpTest, EachWriteIsOneDatagram) {
    RecordingWatcher w(SN_Error);
    UDPSocketStreamC u("127.0.0.1", port, &w, -1);
    ASSERT_GE(u.fd, 0);
    ASSERT_STREQ("127.0.0.1", u.service);
    EXPECT_EQ(5, u.write("hello", 5));
    EXPECT_EQ(3, u.write("abc", 3));
    EXPECT_EQ("hello", receive());
    EXPECT_EQ("abc", receive());
    EXPECT_TRUE(w.events.empty());
}

TEST_F(UdpTest, DestinationMustBeADottedAddress) {
    RecordingWatcher w(SN_Error);
    for (const char* bad : {"localhost", "256.1.1.1", ""}) {
        UDPSocketStreamC u(bad, port, &w, -1);
        EXPECT_EQ(-1, u.write("x", 1)) << bad;
        EXPECT_EQ(osCode(EINVAL), w.lastParam(SN_Error));
    }
}

TEST_F(UdpTest, GivenDescriptorSendsToItsPeer) {
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in a = {};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(0, connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a));
    UDPSocketStreamC u("10.0.0.1", 9, nullptr, fd);
    EXPECT_EQ(nullptr, u.service);
    EXPECT_EQ(4, u.write("peer", 4));
    EXPECT_EQ("peer", receive());
}

TEST(FdSetTest, HoldsOnlyDescriptorsBelow1024) {
    FdSetC s;
    EXPECT_TRUE(s.Set(0));
    EXPECT_TRUE(s.Set(63));
    EXPECT_TRUE(s.Set(64));
    EXPECT_TRUE(s.Set(1023));
    EXPECT_TRUE(s.IsSet(63));
    EXPECT_TRUE(FD_ISSET(64, s.FdSet()));
    EXPECT_TRUE(FD_ISSET(1023, s.FdSet()));
    for (int fd : {1024, 1500, -1, 1 << 20}) {
        EXPECT_FALSE(s.Set(fd)) << fd;
        EXPECT_FALSE(s.IsSet(fd));
        s.Clear(fd);
    }
    s.Clear(63);
    EXPECT_FALSE(s.IsSet(63));
    fd_set raw;
    FD_ZERO(&raw);
    FD_SET(200, &raw);
    s.Copy(&raw);
    EXPECT_TRUE(s.IsSet(200));
    EXPECT_FALSE(s.IsSet(0));
    s.Zero();
    EXPECT_FALSE(s.IsSet(200));
}

}  // namespace
