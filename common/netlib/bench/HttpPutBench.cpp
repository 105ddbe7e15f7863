// WebDAV uploads to nginx on loopback through the transfer driver against
// curl doing the same in the same run: one 512 MB PUT, and 1 000 files of
// 2 KB into one directory in one invocation. Counters: the child's peak
// RSS (MB) and the connections nginx saw for the run.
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

namespace {

using testsupport::NginxC;

struct SetupT {
    NginxC web;
    uploadbench::FilesT files;
    bool ok = false;
};

SetupT& setup() {
    static SetupT* s = [] {
        SetupT* t = new SetupT;
        t->ok = t->web.Start();
        t->files = uploadbench::makeFiles(t->web.Dir());
        return t;
    }();
    return *s;
}

using uploadbench::run;

void measure(benchmark::State& state, const std::vector<std::string>& argv, double bytes) {
    SetupT& s = setup();
    if (!s.ok) {
        state.SkipWithError("nginx did not start");
        return;
    }
    long rss = 0;
    size_t connections = 0;
    for (auto _ : state) {
        const size_t before = s.web.AccessLog().size();
        if (run(argv, &rss) != 0) {
            state.SkipWithError("the upload failed");
            return;
        }
        const std::vector<std::string> log = s.web.AccessLog();
        std::set<std::string> seen;
        for (size_t i = before; i < log.size(); ++i) seen.insert(log[i].substr(0, log[i].find(' ')));
        connections = seen.size();
    }
    state.counters["peak_rss_MB"] = static_cast<double>(rss) / 1024.0;
    state.counters["connections"] = static_cast<double>(connections);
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

BENCHMARK(BM_NetlibPut512MB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_CurlPut512MB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_NetlibPut1000Files)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_CurlPut1000Files)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
