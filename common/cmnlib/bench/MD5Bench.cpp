// MD5 of a large file beside md5sum of the same file. CMN_BENCH_MD5_MB sets
// the size (default 1024).
#include <benchmark/benchmark.h>

#include "common/cmnlib/MD5.h"
#include "common/cmnlib/bench/BenchFiles.h"

namespace {

std::string randomFile() {
    size_t mb = cmnbench::megabytes("CMN_BENCH_MD5_MB", 1024);
    return cmnbench::makeFile("random.bin", mb, [](std::mt19937& gen) {
        std::string block(65536, '\0');
        for (char& c : block) c = static_cast<char>(gen());
        return block;
    });
}

void BM_HexMD5(benchmark::State& state) {
    std::string path = randomFile();
    char hex[33];
    for (auto _ : state) {
        if (MD5::HexMD5(path.c_str(), hex) != MD5_SUCCESS) state.SkipWithError("MD5 failed");
        benchmark::DoNotOptimize(hex);
    }
}

void BM_md5sumTool(benchmark::State& state) {
    std::string path = randomFile();
    for (auto _ : state) {
        if (!cmnbench::run("md5sum " + path + " > /dev/null")) state.SkipWithError("md5sum failed");
    }
}

BENCHMARK(BM_HexMD5)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_md5sumTool)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
