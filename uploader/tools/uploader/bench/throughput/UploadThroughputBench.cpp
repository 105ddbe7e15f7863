// One gzip inventory of 64 MB and one of 512 MB delivered to nginx (WebDAV)
// through libkestrel's UplUpload (the stand-alone entry point, driven by
// kestrel_upload_driver with its seven values on standard input) against
// `curl -T` to the same server, side by side in each iteration. The peak
// RSS counters of the two sizes show that memory does not grow with the file.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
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
    // Destroyed at exit: nginx stops and its folder (with both files) goes.
    static std::unique_ptr<SetupT> s = [] {
        auto t = std::make_unique<SetupT>();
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

// Each iteration delivers the file once through the driver and once with
// curl, one after the other, the first of the two alternating. The counters
// give both throughputs, their ratio (ours / curl) and each side's peak RSS;
// the iteration time is that of both. lsb_release_ms is the time of the
// distribution lookup that every upload run starts with.
void measure(benchmark::State& state, bool p_Big) {
    SetupT& s = setup();
    if (!s.ok) {
        state.SkipWithError("nginx did not start (needs root)");
        return;
    }
    const std::string& file = p_Big ? s.big : s.small;
    const std::string kestrelUrl = s.web.Url("/kestrel/");
    const std::vector<std::string> curl = {"curl", "-s", "-f", "-T", file, s.web.Url("/curl/")};
    // SourceFile, SourceRemove, UploadRule, UploadLocation, user, password,
    // options.
    const std::string input = s.web.Dir() + "/values.txt";
    std::ofstream(input) << file << "\nfalse\n\n" << kestrelUrl << "\n\n\n\n";
    const std::vector<std::string> kestrel = {BENCH_DRIVER, BENCH_KESTREL};
    long oursRss = 0;
    long curlRss = 0;
    double oursSeconds = 0;
    double curlSeconds = 0;
    double lsbSeconds = 0;
    bool oursFirst = true;
    auto timed = [](const std::vector<std::string>& p_Argv, long* p_Rss, const std::string& p_Input,
                    double* p_Seconds) {
        const auto start = std::chrono::steady_clock::now();
        const bool ok = uploadbench::run(p_Argv, p_Rss, p_Input) == 0;
        *p_Seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        return ok;
    };
    for (auto _ : state) {
        bool ok = true;
        if (oursFirst) ok = timed(kestrel, &oursRss, input, &oursSeconds);
        ok = timed(curl, &curlRss, std::string(), &curlSeconds) && ok;
        if (!oursFirst) ok = timed(kestrel, &oursRss, input, &oursSeconds) && ok;
        oursFirst = !oursFirst;
        // The distribution lookup every upload run makes for the built-in
        // preference defaults (part of ours, shown on its own).
        long lsbRss = 0;
        if (access("/usr/bin/lsb_release", X_OK) == 0)
            (void)timed({"/usr/bin/lsb_release", "-idr"}, &lsbRss, std::string(), &lsbSeconds);
        if (!ok) {
            state.SkipWithError("an upload failed");
            return;
        }
    }
    const double megabytes = (p_Big ? 512.0 : 64.0) * 1.048576 * static_cast<double>(state.iterations());
    state.counters["ours_MBps"] = megabytes / oursSeconds;
    state.counters["curl_MBps"] = megabytes / curlSeconds;
    state.counters["ratio"] = curlSeconds / oursSeconds;
    state.counters["lsb_release_ms"] = 1000.0 * lsbSeconds / static_cast<double>(state.iterations());
    state.counters["ours_rss_MB"] = static_cast<double>(oursRss) / 1024.0;
    state.counters["curl_rss_MB"] = static_cast<double>(curlRss) / 1024.0;
}

void BM_Upload64MB(benchmark::State& state) { measure(state, false); }
void BM_Upload512MB(benchmark::State& state) { measure(state, true); }

BENCHMARK(BM_Upload64MB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(BM_Upload512MB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(6);

}  // namespace

BENCHMARK_MAIN();
