// Loopback TCP connections driven only by the poll loop: connect, accept,
// readable and writable notifications, a peer that closes, idle time-outs,
// a refused connect and descriptors of 1024 and above.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "NetTestSupport.h"
#include "common/netlib/InetSocketC.h"
#include "common/netlib/StreamRegistryC.h"

namespace {

constexpr size_t c_chunk = 16384;

// Moves a descriptor to the lowest free number at or above min (0: keeps it).
int relocate(int fd, int min) {
    if (min == 0) return fd;
    const int moved = fcntl(fd, F_DUPFD_CLOEXEC, min);
    EXPECT_GE(moved, min);
    close(fd);
    return moved;
}

// Idle supervision ends any test that would otherwise wait for ever.
struct TestIf : NetIfC {
    TestIf() : NetIfC(true) {}
    StreamTimeT Timeout() override { return seconds; }
    StreamTimeT seconds = 10;
};

// A listening socket as a registry stream; the server accepts on SN_Read.
struct ListenSocket : SocketC {
    ListenSocket(StreamWatcherC* w, int fd) : SocketC(w, fd) {}
};

// Accepts connections and echoes what it reads, or closes or stays silent.
class Server : public StreamWatcherC {
public:
    enum ModeT { Echo, CloseAtOnce, Silent };
    Server(ModeT m, int min_fd) : mode(m), min_fd(min_fd) {
        listener = new ListenSocket(this, nettest::listenLoopback(&port));
    }
    ~Server() override {
        if (conn != nullptr) conn->Destroy();
        listener->Destroy();
    }
    StrNotifyT Watching(EventStreamC* s) override {
        if (s == listener) return SN_Read;
        StrNotifyT m = SN_Read | SN_Close | SN_Error;
        if (!pending.empty()) m |= SN_Write;
        return m;
    }
    void Observe(EventStreamC* s, StrNotifyT e, long param) override {
        if (s == listener) return accept();
        if (e == SN_Read) {
            char buf[65536];
            const sxoff_t n = conn->read(buf, sizeof buf);
            if (n > 0) pending.append(buf, static_cast<size_t>(n));
        } else if (e == SN_Write) {
            if (conn->write(pending.data(), pending.size()) > 0) pending.clear();
        } else if (e == SN_Close) {
            saw_close = true;
            finish();
        } else if (e == SN_Error) {
            error = param;
            finish();
        }
    }
    void accept() {
        const int fd = accept4(listener->fd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) return;
        ++accepted;
        conn = new InetSocketC(this, relocate(fd, min_fd));
        server_fd = conn->fd;
        if (mode == CloseAtOnce) finish();
    }
    // Ends the connection and stops listening.
    void finish() {
        if (conn != nullptr) conn->Destroy();
        conn = nullptr;
        listener->SetActive(false);
    }

    ModeT mode;
    int min_fd;
    int port = 0;
    ListenSocket* listener;
    InetSocketC* conn = nullptr;
    std::string pending;
    int accepted = 0;
    int server_fd = -1;
    bool saw_close = false;
    long error = 0;
};

// Connects without blocking, sends payload in chunks as the socket becomes
// writable and closes once all of it has come back.
class Client : public StreamWatcherC {
public:
    Client(int port, const std::string& data, int min_fd) : payload(data) {
        int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sock = new InetSocketC(this, relocate(fd, min_fd));
        sock->SetBlocking(false);
        sock->SetParam(SR_UseTimeout, "True");
        sockaddr_in a = {};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<uint16_t>(port));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (connect(sock->fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 &&
            errno != EINPROGRESS) {
            connect_error = errno;
            end();
        }
    }
    ~Client() override { end(); }
    StrNotifyT Watching(EventStreamC*) override {
        if (!connected) return SN_Write | SN_Error;
        StrNotifyT m = SN_Read | SN_Close | SN_Error;
        if (sent < payload.size()) m |= SN_Write;
        return m;
    }
    void Observe(EventStreamC*, StrNotifyT e, long param) override {
        if (e == SN_Write && !connected) return connectDone();
        if (e == SN_Write) {
            const size_t n = std::min(c_chunk, payload.size() - sent);
            if (sock->write(payload.data() + sent, n) == static_cast<sxoff_t>(n)) sent += n;
        } else if (e == SN_Read) {
            char buf[65536];
            const sxoff_t n = sock->read(buf, sizeof buf);
            if (n > 0) echoed.append(buf, static_cast<size_t>(n));
            if (!payload.empty() && echoed.size() == payload.size()) end();
        } else if (e == SN_Close) {
            saw_close = true;
            end();
        } else if (e == SN_Error) {
            error = param;
            end();
        }
    }
    void connectDone() {
        int err = 0;
        socklen_t len = sizeof err;
        getsockopt(sock->fd, SOL_SOCKET, SO_ERROR, &err, &len);
        if (err != 0) {
            connect_error = err;
            return end();
        }
        connected = true;
        client_fd = sock->fd;
    }
    void end() {
        if (sock != nullptr) sock->Destroy();
        sock = nullptr;
    }

    std::string payload;
    InetSocketC* sock = nullptr;
    bool connected = false;
    size_t sent = 0;
    std::string echoed;
    int connect_error = 0;
    int client_fd = -1;
    bool saw_close = false;
    long error = 0;
};

class SocketLoopTest : public nettest::RegistryTest {
protected:
    void SetUp() override {
        RegistryTest::SetUp();
        StreamRegistryC::Initialise(0, &iface);
    }
    void TearDown() override {
        StreamRegistryC::Terminate();
        RegistryTest::TearDown();
    }
    static std::string pattern(size_t n) {
        std::string s(n, '\0');
        for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>(i * 7 + i / 251);
        return s;
    }
    void echo(int min_fd) {
        const std::string data = pattern(256 * 1024 + 77);
        Server server(Server::Echo, min_fd);
        Client client(server.port, data, min_fd);
        StreamRegistryC::MainLoop();
        EXPECT_FALSE(StreamRegistryC::Cancelled());
        EXPECT_TRUE(client.connected);
        EXPECT_EQ(1, server.accepted);
        EXPECT_TRUE(client.echoed == data) << client.echoed.size() << " of " << data.size();
        EXPECT_TRUE(server.saw_close);
        EXPECT_EQ(0, server.error);
        EXPECT_EQ(0, client.error);
        EXPECT_GE(client.client_fd, min_fd);
        EXPECT_GE(server.server_fd, min_fd);
        EXPECT_EQ(0u, StreamRegistryC::NumActiveStream());
    }

    TestIf iface;
};

TEST_F(SocketLoopTest, EchoThroughTheLoop) { echo(0); }

// Descriptors beyond what an fd_set holds are watched like any other.
TEST_F(SocketLoopTest, EchoOnDescriptorsAbove1024) {
    ASSERT_TRUE(nettest::allowDescriptors(4096));
    echo(1500);
}

TEST_F(SocketLoopTest, PeerThatClosesGivesClose) {
    Server server(Server::CloseAtOnce, 0);
    Client client(server.port, "", 0);
    StreamRegistryC::MainLoop();
    EXPECT_TRUE(client.connected);
    EXPECT_TRUE(client.saw_close);
    EXPECT_EQ(0, client.error);
    EXPECT_EQ(nullptr, client.sock);
}

TEST_F(SocketLoopTest, RefusedConnect) {
    const int port = nettest::closedLoopbackPort();
    Client client(port, "x", 0);
    StreamRegistryC::MainLoop();
    EXPECT_FALSE(client.connected);
    EXPECT_EQ(ECONNREFUSED, client.connect_error);
    EXPECT_EQ(0u, StreamRegistryC::NumActiveStream());
}

// A connected client waits for data that never comes: the idle time-out
// ends the wait although the loop has no time slice.
TEST_F(SocketLoopTest, IdleConnectionTimesOut) {
    iface.seconds = 1;
    Server server(Server::Silent, 0);
    Client client(server.port, "", 0);
    // The client gives up on its error; the server then sees it go and stops.
    StreamRegistryC::MainLoop();
    EXPECT_TRUE(client.connected);
    EXPECT_EQ(0xE0500013, client.error);
    EXPECT_EQ(nullptr, client.sock);
    EXPECT_TRUE(server.saw_close);
    EXPECT_EQ(0, server.error);
    EXPECT_EQ(0u, StreamRegistryC::NumActiveStream());
}

}  // namespace
