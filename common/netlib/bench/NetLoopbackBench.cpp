// 1 GB through a loopback TCP connection: both ends driven by the poll loop
// on one thread, against the same transfer by plain blocking read/write
// calls on two threads.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <thread>
#include <vector>

#include "common/netlib/InetSocketC.h"
#include "common/netlib/StreamRegistryC.h"

namespace {

constexpr size_t c_total = size_t(1) << 30;
constexpr size_t c_chunk = 65536;

struct PairT {
    int client = -1;
    int server = -1;
};

PairT connectedPair() {
    PairT p;
    const int lst = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a = {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (bind(lst, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(lst, 1) != 0 ||
        getsockname(lst, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
        abort();
    }
    p.client = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (connect(p.client, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) abort();
    p.server = accept4(lst, nullptr, nullptr, SOCK_CLOEXEC);
    close(lst);
    return p;
}

// Sends c_total bytes on one socket and reads them on the other, a chunk
// per notification.
class Transfer : public StreamWatcherC {
public:
    explicit Transfer(const PairT& p) : data(c_chunk, 'b'), buf(c_chunk) {
        tx = new InetSocketC(this, p.client);
        rx = new InetSocketC(this, p.server);
        tx->SetBlocking(false);
        rx->SetBlocking(false);
    }
    ~Transfer() override {
        delete tx;
        delete rx;
    }
    StrNotifyT Watching(EventStreamC* s) override {
        if (s == tx) return sent < c_total ? SN_Write | SN_Error : SN_Error;
        return SN_Read | SN_Error | SN_Close;
    }
    void Observe(EventStreamC* s, StrNotifyT e, long) override {
        if (e == SN_Write) {
            const size_t n = std::min(c_chunk, c_total - sent);
            if (tx->write(data.data(), n) != static_cast<sxoff_t>(n)) return fail();
            sent += n;
        } else if (e == SN_Read) {
            const sxoff_t n = rx->read(buf.data(), buf.size());
            if (n <= 0) return fail();
            received += static_cast<size_t>(n);
            if (received == c_total) done();
        } else if (s != nullptr) {
            fail();
        }
    }
    void done() {
        tx->SetActive(false);
        rx->SetActive(false);
    }
    void fail() {
        failed = true;
        StreamRegistryC::SetCancelled(true);
    }

    std::vector<char> data;
    std::vector<char> buf;
    InetSocketC* tx;
    InetSocketC* rx;
    size_t sent = 0;
    size_t received = 0;
    bool failed = false;
};

void BM_PollLoop(benchmark::State& state) {
    StreamRegistryC::Initialise(0, nullptr);
    for (auto _ : state) {
        Transfer t(connectedPair());
        StreamRegistryC::MainLoop();
        if (t.failed || t.received != c_total) state.SkipWithError("transfer failed");
    }
    StreamRegistryC::Terminate();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * c_total));
}

void BM_BlockingLoop(benchmark::State& state) {
    for (auto _ : state) {
        PairT p = connectedPair();
        std::thread writer([&] {
            std::vector<char> data(c_chunk, 'b');
            for (size_t sent = 0; sent < c_total;) {
                const ssize_t n = send(p.client, data.data(), std::min(c_chunk, c_total - sent), 0);
                if (n <= 0) break;
                sent += static_cast<size_t>(n);
            }
        });
        std::vector<char> buf(c_chunk);
        size_t received = 0;
        while (received < c_total) {
            const ssize_t n = recv(p.server, buf.data(), buf.size(), 0);
            if (n <= 0) break;
            received += static_cast<size_t>(n);
        }
        writer.join();
        close(p.client);
        close(p.server);
        if (received != c_total) state.SkipWithError("transfer failed");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * c_total));
}

BENCHMARK(BM_PollLoop)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_BlockingLoop)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
