// One gzip inventory of 64 MB and one of 512 MB delivered to nginx (WebDAV)
// through libkestrel's UplUpload (the stand-alone entry point, driven by
// kestrel_upload_driver with its seven values on standard input) against
// `curl -T` to the same server. Counters: the child's peak RSS (MB), so the
// two sizes show that memory does not grow with the file.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "common/netlib/bench/UploadBenchSupport.h"
#include "common/testsupport/servers/NginxC.h"

namespace {

struct SetupT {
    testsupport::NginxC web;
    std::string small;  // 64 MB
    std::string big;    // 512 MB
    bool ok = false;
};

// Incompressible-looking bytes, as a gzip file is.
void writeFile(const std::string& p_Path, int p_Megabytes) {
    std::ofstream out(p_Path, std::ios::binary);
    std::string block(1 << 20, '\0');
    unsigned x = 2463534242u;
    for (char& c : block) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        c = static_cast<char>(x);
    }
    for (int i = 0; i < p_Megabytes; ++i) out << block;
}

SetupT& setup() {
    static SetupT* s = [] {
        SetupT* t = new SetupT;
        t->ok = t->web.Start();
        t->small = t->web.Dir() + "/small.sxi.gz";
        t->big = t->web.Dir() + "/big.sxi.gz";
        writeFile(t->small, 64);
        writeFile(t->big, 512);
        const std::string ini = t->web.Dir() + "/config.ini";
        std::ofstream(ini) << "[Corvane\\Common]\nRemote=True\nNetworkSense=False\nMaxUploadDelay=0\n";
        setenv("CORVANECONFIGINI", ini.c_str(), 1);
        return t;
    }();
    return *s;
}

void measure(benchmark::State& state, bool p_Kestrel, bool p_Big) {
    SetupT& s = setup();
    if (!s.ok) {
        state.SkipWithError("nginx did not start (needs root)");
        return;
    }
    const std::string& file = p_Big ? s.big : s.small;
    const std::string url = s.web.Url(p_Kestrel ? "/kestrel/" : "/curl/");
    std::vector<std::string> argv = {"curl", "-s", "-f", "-T", file, url};
    std::string input;
    if (p_Kestrel) {
        // SourceFile, SourceRemove, UploadRule, UploadLocation, user,
        // password, options.
        input = s.web.Dir() + "/values.txt";
        std::ofstream(input) << file << "\nfalse\n\n" << url << "\n\n\n\n";
        argv = {BENCH_DRIVER, BENCH_KESTREL};
    }
    long rss = 0;
    for (auto _ : state) {
        if (uploadbench::run(argv, &rss, input) != 0) {
            state.SkipWithError("the upload failed");
            return;
        }
    }
    state.counters["peak_rss_MB"] = static_cast<double>(rss) / 1024.0;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * (p_Big ? 512 : 64) * 1048576);
}

void BM_KestrelUpload64MB(benchmark::State& state) { measure(state, true, false); }
void BM_CurlUpload64MB(benchmark::State& state) { measure(state, false, false); }
void BM_KestrelUpload512MB(benchmark::State& state) { measure(state, true, true); }
void BM_CurlUpload512MB(benchmark::State& state) { measure(state, false, true); }

BENCHMARK(BM_KestrelUpload64MB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_CurlUpload64MB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_KestrelUpload512MB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_CurlUpload512MB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
