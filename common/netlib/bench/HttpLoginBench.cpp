// Bytes sent up for 8 copies of 1 MB to Apache mod_dav with Basic on every
// method, through the transfer driver (a folder test before each copy, as
// the agent's upload does) against curl -u sending the same files, over
// http and over https (the test authority's certificate, curl given the
// same trust). A counting relay on loopback stands in front of each Apache
// and counts what the client sends, TLS records included. Counters: ours
// and curl's bytes up for the 8 copies, and their ratio.
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "common/netlib/bench/UploadBenchSupport.h"
#include "common/testsupport/servers/ApacheC.h"
#include "common/testsupport/servers/NginxC.h"
#include "common/testsupport/servers/TestCaC.h"

namespace {

// Forwards every connection to 127.0.0.1:target and counts the bytes that
// go from the client to the server. Ends its threads when destroyed.
class CountingRelay {
public:
    explicit CountingRelay(int target) : m_target(target) {
        m_listen = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a = {};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t n = sizeof a;
        if (bind(m_listen, reinterpret_cast<sockaddr*>(&a), n) != 0 || listen(m_listen, 16) != 0 ||
            getsockname(m_listen, reinterpret_cast<sockaddr*>(&a), &n) != 0) {
            return;
        }
        m_port = ntohs(a.sin_port);
        m_accept = std::thread([this] { Accept(); });
    }
    ~CountingRelay() {
        m_stop = true;
        if (m_accept.joinable()) m_accept.join();
        for (std::thread& t : m_pumps) t.join();
        close(m_listen);
    }
    int Port() const { return m_port; }
    size_t Up() const { return m_up; }

private:
    void Accept() {
        while (!m_stop) {
            pollfd p = {m_listen, POLLIN, 0};
            if (poll(&p, 1, 100) <= 0) continue;
            const int client = accept(m_listen, nullptr, nullptr);
            if (client < 0) continue;
            const int server = socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in a = {};
            a.sin_family = AF_INET;
            a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            a.sin_port = htons(static_cast<uint16_t>(m_target));
            if (connect(server, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
                close(server);
                close(client);
                continue;
            }
            m_pumps.emplace_back([this, client, server] { Pump(client, server); });
        }
    }
    // Both ways until either side closes (or the relay ends).
    void Pump(int client, int server) {
        char buf[65536];
        while (!m_stop) {
            pollfd p[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
            if (poll(p, 2, 100) <= 0) continue;
            bool done = false;
            for (int i = 0; i < 2 && !done; ++i) {
                if ((p[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
                const ssize_t r = recv(p[i].fd, buf, sizeof buf, 0);
                if (r <= 0) {
                    done = true;
                    break;
                }
                if (i == 0) m_up += static_cast<size_t>(r);
                for (ssize_t sent = 0; sent < r && !done;) {
                    const ssize_t w = send(p[1 - i].fd, buf + sent, static_cast<size_t>(r - sent), MSG_NOSIGNAL);
                    done = w <= 0;
                    sent += w > 0 ? w : 0;
                }
            }
            if (done) break;
        }
        close(client);
        close(server);
    }

    int m_target;
    int m_listen = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<size_t> m_up{0};
    std::thread m_accept;
    std::vector<std::thread> m_pumps;
};

struct SetupT {
    testsupport::ApacheC web;
    testsupport::ApacheC secure;
    testsupport::NginxC unused;  // gives the authority a port for its (unused) lists
    testsupport::TestCaC ca{unused.Port()};
    std::unique_ptr<CountingRelay> webRelay;
    std::unique_ptr<CountingRelay> secureRelay;
    std::vector<std::string> files;
    std::string curlList;
    std::string login;
    bool ok = false;
};

SetupT& setup() {
    static SetupT* s = [] {
        SetupT* t = new SetupT;
        t->ok = t->web.Start("agent", "s3cret") && t->ca.Make({"good"}) &&
                t->secure.StartTls("agent", "s3cret", t->ca.Chain("good"), t->ca.Key("good"));
        if (!t->ok) return t;
        t->webRelay.reset(new CountingRelay(t->web.Port()));
        t->secureRelay.reset(new CountingRelay(t->secure.Port()));
        const std::string dir = t->web.Dir() + "/copies";
        mkdir(dir.c_str(), 0755);
        std::string block(1 << 20, '\0');
        for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>(i * 31);
        t->curlList = "{";
        for (int i = 0; i < 8; ++i) {
            t->files.push_back(dir + "/copy" + std::to_string(i) + ".xml.gz");
            std::ofstream(t->files.back(), std::ios::binary) << block;
            t->curlList += (i ? "," : "") + t->files.back();
        }
        t->curlList += "}";
        t->login = t->web.Dir() + "/login";
        std::ofstream(t->login) << "agent:s3cret\n";
        long rss = 0;
        for (testsupport::ApacheC* a : {&t->web, &t->secure}) {
            t->ok = t->ok && uploadbench::run({"curl", "-s", "-f", "--cacert", t->ca.CaBundle(), "-u",
                                               "agent:s3cret", "-X", "MKCOL", a->Url("/in/")},
                                              &rss) == 0;
        }
        return t;
    }();
    return *s;
}

// The driver with the TLS module and the test authority's trust.
std::vector<std::string> transfer() {
    return {"/usr/bin/env", std::string("LD_LIBRARY_PATH=") + NETLIB_TLS_MODULE_DIR,
            "SSLCACertificateFile=" + setup().ca.CaBundle(), "CheckCertificateRevocation=false", NETLIB_TRANSFER,
            "--auth-file", setup().login, "--check-folder", "put"};
}

// Bytes up through relay for one run of argv; 0 when it failed.
size_t bytesUp(CountingRelay& relay, const std::vector<std::string>& argv) {
    const size_t before = relay.Up();
    long rss = 0;
    if (uploadbench::run(argv, &rss) != 0) return 0;
    // The relay counts what it has read; the client has exited by now, but
    // the last bytes may still be on their way through the relay.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    return relay.Up() - before;
}

void BM_LoginBytesUpVsCurl(benchmark::State& state) {
    SetupT& s = setup();
    if (!s.ok) {
        state.SkipWithError("Apache did not start");
        return;
    }
    const bool tls = state.range(0) != 0;
    CountingRelay& relay = tls ? *s.secureRelay : *s.webRelay;
    const std::string url =
        std::string(tls ? "https" : "http") + "://127.0.0.1:" + std::to_string(relay.Port()) + "/in/";
    std::vector<std::string> ours = transfer();
    ours.insert(ours.end(), s.files.begin(), s.files.end());
    ours.push_back(url);
    const std::vector<std::string> curl = {"curl", "-s", "-f", "--cacert", s.ca.CaBundle(), "-u", "agent:s3cret",
                                           "-T", s.curlList, url};
    size_t oursUp = 0, curlUp = 0;
    for (auto _ : state) {
        oursUp = bytesUp(relay, ours);
        curlUp = bytesUp(relay, curl);
        if (oursUp == 0 || curlUp == 0) {
            state.SkipWithError("an upload failed");
            return;
        }
    }
    state.counters["ours_bytes"] = static_cast<double>(oursUp);
    state.counters["curl_bytes"] = static_cast<double>(curlUp);
    state.counters["ratio"] = static_cast<double>(oursUp) / static_cast<double>(curlUp);
}

BENCHMARK(BM_LoginBytesUpVsCurl)->ArgName("https")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
