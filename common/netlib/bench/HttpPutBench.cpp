// WebDAV uploads to nginx on loopback through the transfer driver against
// curl doing the same in the same run: one 512 MB PUT, and 1 000 files of
// 2 KB into one directory in one invocation, over http and over https (the
// test authority's certificate, curl given the same trust with --cacert).
// Counters: the child's peak RSS (MB), the connections nginx saw for the
// run and, over https, the handshakes that resumed a session.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "common/netlib/bench/UploadBenchSupport.h"
#include "common/testsupport/servers/NginxC.h"
#include "common/testsupport/servers/TestCaC.h"

namespace {

using testsupport::NginxC;

struct SetupT {
    NginxC web;
    NginxC secure;  // the same over TLS
    NginxC unused;  // gives the authority a port for its (unused) lists
    testsupport::TestCaC ca{unused.Port()};
    uploadbench::FilesT files;
    bool ok = false;
};

SetupT& setup() {
    static SetupT* s = [] {
        SetupT* t = new SetupT;
        t->ok = t->web.Start() && t->ca.Make({"good"});
        if (t->ok) {
            testsupport::NginxOptionsT o;
            o.cert = t->ca.Chain("good");
            o.key = t->ca.Key("good");
            t->ok = t->secure.Start(o);
        }
        t->files = uploadbench::makeFiles(t->web.Dir());
        return t;
    }();
    return *s;
}

using uploadbench::run;

// netlib_transfer with the TLS module and the test authority's trust.
std::vector<std::string> tlsTransfer() {
    return {"/usr/bin/env", std::string("LD_LIBRARY_PATH=") + NETLIB_TLS_MODULE_DIR,
            "SSLCACertificateFile=" + setup().ca.CaBundle(), "CheckCertificateRevocation=false",
            NETLIB_TRANSFER};
}

void measure(benchmark::State& state, const std::vector<std::string>& argv, double bytes,
             bool tls = false) {
    SetupT& s = setup();
    if (!s.ok) {
        state.SkipWithError("nginx did not start");
        return;
    }
    NginxC& server = tls ? s.secure : s.web;
    long rss = 0;
    size_t connections = 0;
    size_t resumed = 0;
    for (auto _ : state) {
        const size_t before = server.AccessLog().size();
        if (run(argv, &rss) != 0) {
            state.SkipWithError("the upload failed");
            return;
        }
        const std::vector<std::string> log = server.AccessLog();
        std::set<std::string> seen;
        std::set<std::string> reused;
        for (size_t i = before; i < log.size(); ++i) {
            const std::string id = log[i].substr(0, log[i].find(' '));
            seen.insert(id);
            if (tls && log[i].back() == 'r') reused.insert(id);
        }
        connections = seen.size();
        resumed = reused.size();
    }
    state.counters["peak_rss_MB"] = static_cast<double>(rss) / 1024.0;
    state.counters["connections"] = static_cast<double>(connections);
    if (tls) state.counters["resumed"] = static_cast<double>(resumed);
    state.SetBytesProcessed(static_cast<int64_t>(bytes * static_cast<double>(state.iterations())));
}

void BM_NetlibPut512MB(benchmark::State& state) {
    measure(state, {NETLIB_TRANSFER, "put", setup().files.big, setup().web.Url("/big/")}, 512.0 * 1048576);
}
void BM_CurlPut512MB(benchmark::State& state) {
    measure(state, {"curl", "-s", "-f", "-T", setup().files.big, setup().web.Url("/big/")}, 512.0 * 1048576);
}

void BM_NetlibPut1000Files(benchmark::State& state) {
    std::vector<std::string> argv = {NETLIB_TRANSFER, "put"};
    argv.insert(argv.end(), setup().files.small.begin(), setup().files.small.end());
    argv.push_back(setup().web.Url("/many/"));
    measure(state, argv, 2048.0 * 1000);
}
void BM_CurlPut1000Files(benchmark::State& state) {
    measure(state, {"curl", "-s", "-f", "-T", setup().files.curlList, setup().web.Url("/many/")}, 2048.0 * 1000);
}

void BM_NetlibHttpsPut512MB(benchmark::State& state) {
    std::vector<std::string> argv = tlsTransfer();
    argv.insert(argv.end(), {"put", setup().files.big, setup().secure.Url("/big/")});
    measure(state, argv, 512.0 * 1048576, true);
}
void BM_CurlHttpsPut512MB(benchmark::State& state) {
    measure(state, {"curl", "-s", "-f", "--cacert", setup().ca.CaBundle(), "-T", setup().files.big,
                    setup().secure.Url("/big/")},
            512.0 * 1048576, true);
}

void BM_NetlibHttpsPut1000Files(benchmark::State& state) {
    std::vector<std::string> argv = tlsTransfer();
    argv.push_back("put");
    argv.insert(argv.end(), setup().files.small.begin(), setup().files.small.end());
    argv.push_back(setup().secure.Url("/many/"));
    measure(state, argv, 2048.0 * 1000, true);
}
void BM_CurlHttpsPut1000Files(benchmark::State& state) {
    measure(state, {"curl", "-s", "-f", "--cacert", setup().ca.CaBundle(), "-T", setup().files.curlList,
                    setup().secure.Url("/many/")},
            2048.0 * 1000, true);
}

BENCHMARK(BM_NetlibPut512MB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_CurlPut512MB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_NetlibPut1000Files)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_CurlPut1000Files)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_NetlibHttpsPut512MB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_CurlHttpsPut512MB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_NetlibHttpsPut1000Files)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_CurlHttpsPut1000Files)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
