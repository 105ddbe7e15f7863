// One million trace lines through TrcOut against buffered fprintf into a
// file of the same directory; and fprintf flushed after every line, which
// matches what the trace output promises (nothing lost in a crash); then the
// latter pair side by side in one run, with their ratio.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/benchkit/PairedBench.h"
#include "common/trclib/DevTrace.h"

namespace {

const int c_lines = 1000000;

std::string benchFile(const char* name) {
    const char* dir = getenv("TMPDIR");
    return std::string(dir != nullptr ? dir : "/tmp") + "/" + name + "." + std::to_string(getpid());
}

void BM_TrcOut(benchmark::State& state) {
    const std::string path = benchFile("trcout_bench");
    TrcFile(path.c_str());
    int i = 0;
    for (auto _ : state) TrcOut("line %d of the %s benchmark\n", ++i, "trace");
    TrcFile("");
    unlink(path.c_str());
    state.SetItemsProcessed(state.iterations());
}

void fprintfLines(benchmark::State& state, bool flush_each) {
    const std::string path = benchFile("fprintf_bench");
    FILE* file = fopen(path.c_str(), "w");
    int i = 0;
    for (auto _ : state) {
        fprintf(file, "line %d of the %s benchmark\n", ++i, "trace");
        if (flush_each) fflush(file);
    }
    fclose(file);
    unlink(path.c_str());
    state.SetItemsProcessed(state.iterations());
}

void BM_FprintfBuffered(benchmark::State& state) { fprintfLines(state, false); }
void BM_FprintfFlushedEachLine(benchmark::State& state) { fprintfLines(state, true); }

// Rounds of 20,000 lines each way, alternating.
void BM_TrcOutVsFprintfFlushed(benchmark::State& state) {
    const int batch = 20000;
    const std::string ours = benchFile("trcout_pair");
    const std::string ref = benchFile("fprintf_pair");
    TrcFile(ours.c_str());
    FILE* file = fopen(ref.c_str(), "w");
    int i = 0;
    benchkit::runPaired(
        state, 20, batch,
        [&] {
            for (int n = 0; n < batch; ++n) TrcOut("line %d of the %s benchmark\n", ++i, "trace");
        },
        [&] {
            for (int n = 0; n < batch; ++n) {
                fprintf(file, "line %d of the %s benchmark\n", ++i, "trace");
                fflush(file);
            }
        });
    fclose(file);
    TrcFile("");
    unlink(ours.c_str());
    unlink(ref.c_str());
}

}  // namespace

BENCHMARK(BM_TrcOut)->Iterations(c_lines)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_FprintfBuffered)->Iterations(c_lines)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_FprintfFlushedEachLine)->Iterations(c_lines)->Unit(benchmark::kNanosecond);

BENCHMARK(BM_TrcOutVsFprintfFlushed)->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
