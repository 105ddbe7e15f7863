// libFuzzer target: any bytes as a proxy's answer on a loopback connection:
// an HTTP proxy's answer to CONNECT (a 407's Proxy-Authenticate included)
// or a SOCKS 4 server's reply, and as a "Proxy" list. The first byte
// chooses; the proxy closes after its answer, so every connect ends, and
// one that succeeds is ready.
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <thread>

#include "common/netlib/ClientSocketC.h"
#include "common/netlib/InetAddressC.h"
#include "common/netlib/NetIfC.h"
#include "common/netlib/StreamRegistryC.h"

namespace {

void check(bool ok) {
    if (!ok) abort();
}

struct ProxyIf : NetIfC {
    ProxyIf() : NetIfC(false) {}
    const char* PrefStr(const char* name) override {
        const auto it = prefs.find(name);
        return it != prefs.end() ? it->second.c_str() : nullptr;
    }
    StreamTimeT Timeout() override { return 5; }
    std::map<std::string, std::string> prefs;
};

int listener(int* port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t n = sizeof a;
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(fd, 4) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n) != 0) {
        abort();
    }
    *port = ntohs(a.sin_port);
    return fd;
}

// Reads what the client sends for up to the request's end (a bounded wait).
void readRequest(int fd, bool socks) {
    std::string got;
    char b[512];
    while ((socks ? got.size() < 9 : got.find("\r\n\r\n") == std::string::npos)) {
        pollfd p = {fd, POLLIN, 0};
        if (poll(&p, 1, 2000) <= 0) return;
        const ssize_t r = read(fd, b, sizeof b);
        if (r <= 0) return;
        got.append(b, static_cast<size_t>(r));
        if (socks && got.size() >= 9 && got.find('\0', 8) != std::string::npos) return;
    }
}

// One connection: the request read, the answer sent, the connection closed.
void answerOnce(int server, const std::string& answer, bool socks) {
    pollfd p = {server, POLLIN, 0};
    if (poll(&p, 1, 5000) <= 0) return;
    const int fd = accept4(server, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) return;
    readRequest(fd, socks);
    (void)send(fd, answer.data(), answer.size(), MSG_NOSIGNAL);
    close(fd);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static ProxyIf* s_if = [] {
        ProxyIf* i = new ProxyIf();
        StreamRegistryC::interface_p = i;
        return i;
    }();
    static int s_port = 0;
    static const int s_server = listener(&s_port);
    if (size < 1 || size > 8192) return 0;
    const std::string answer(reinterpret_cast<const char*>(data + 1), size - 1);
    const int kind = data[0] % 3;
    if (kind == 2) {
        const std::string list = answer.substr(0, answer.find('\0'));
        const ProxyListUseT use = ClientSocketC::ProxyListUse(list.c_str());
        check(use == ProxyListUsable || use == ProxyListNoProxy || use == ProxyListNoEntry);
        return 0;
    }
    const bool socks = kind == 1;
    std::thread proxy(answerOnce, s_server, answer, socks);
    InetAddressC target("127.0.0.1", true);
    InetAddressC local("127.0.0.1", true);
    if (socks) {
        s_if->prefs["Proxy"] = "socks:127.0.0.1:" + std::to_string(s_port);
        ClientSocketC s(target, 9, nullptr, nullptr, 0);
        check(s.ErrorCode() != 0 || s.State() == CSS_Ready);
        s_if->prefs.erase("Proxy");
    } else {
        ClientSocketC s(target, 8443, nullptr, &local, static_cast<PortT>(s_port), "Basic Zm9vOmJhcg==");
        check(s.ErrorCode() != 0 || s.State() == CSS_Ready);
        const std::string& challenge = ClientSocketC::LastTunnelChallenge();
        check(challenge.size() <= answer.size());
    }
    proxy.join();
    return 0;
}
