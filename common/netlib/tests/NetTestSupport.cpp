#include "NetTestSupport.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

namespace nettest {

int ScriptedStream::s_alive = 0;

void RegistryTest::resetRegistry() {
    while (StreamRegistryC::init_count > 0) StreamRegistryC::Terminate();
    StreamRegistryC::init_count = 0;
    StreamRegistryC::cancelled = false;
    StreamRegistryC::last_poll = 0;
    StreamRegistryC::start_stream = 0;
    StreamRegistryC::timeslice = 0;
    ASSERT_EQ(0u, StreamRegistryC::num_stream);
    ASSERT_EQ(nullptr, StreamRegistryC::destroyed_streams);
    ASSERT_EQ(0, StreamRegistryC::in_poll);
}

namespace {

sockaddr_in loopback(int port) {
    sockaddr_in a = {};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

}  // namespace

int listenLoopback(int* port) {
    const int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a = loopback(0);
    if (s < 0 || bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(s, 16) != 0) {
        ADD_FAILURE() << "cannot listen on 127.0.0.1";
        return -1;
    }
    socklen_t len = sizeof a;
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    *port = ntohs(a.sin_port);
    return s;
}

int connectLoopback(int port) {
    const int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a = loopback(port);
    if (connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ADD_FAILURE() << "cannot connect to 127.0.0.1:" << port;
        close(s);
        return -1;
    }
    return s;
}

int closedLoopbackPort() {
    int port = 0;
    const int s = listenLoopback(&port);
    close(s);
    return port;
}

void setNonBlocking(int fd) { fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK); }

bool allowDescriptors(int n) {
    rlimit rl;
    if (getrlimit(RLIMIT_NOFILE, &rl) != 0) return false;
    if (rl.rlim_cur >= static_cast<rlim_t>(n)) return true;
    if (rl.rlim_max < static_cast<rlim_t>(n)) return false;
    rl.rlim_cur = static_cast<rlim_t>(n);
    return setrlimit(RLIMIT_NOFILE, &rl) == 0;
}

}  // namespace nettest
